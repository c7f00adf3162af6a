// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A small model of what the scoreboard shows and sounds, written from the
// rules of the sequence rather than from the program: the soak steps it beside
// the real window and compares the two after every event. Inputs (the panel's
// texts, the option chosen, whether the panel is open) are read from the real
// window; everything the audience sees and hears is predicted here.
#include "engine/parseseconds.h"
#include "mainwindow/frmtimer.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QStringList>

#include <algorithm>
#include <array>
#include <utility>

// Predicts lamp, number, letters and sounds from the operator's actions and the one-second tick.
// The operator methods mostly leave requests in stopRequested, advance and pause, and tick() acts
// on them before or while it runs the sequence for the option chosen. The counts live in prep,
// shoot and warn, and are filled again from the window's boxes whenever a phase or an end needs
// fresh times. Call load() first, then mirror each event of the window in the order it happens.
class SoakModel
{
public:
    // Serves both for the lamp that is lit and for the colour of the number; the two can differ.
    enum Lamp { Red, Yellow, Green };

    // Keeps a reference, so the window must outlive the model.
    explicit SoakModel(frmTimer &w) : m_w(w) {}

    // The texts the window loaded with, and the state of an idle scoreboard.
    void load()
    {
        // Fallbacks for reload(), which keeps the present value when a box can't be read.
        prep = 20, shoot = 120, warn = 30;
        reload();
        show(shoot, Red);
        lamp = Red;
    }

    // --- what the audience sees and hears -------------------------------------
    Lamp lamp = Red;
    // The number's colour, apart from the lamp: at a change-over the lamp is red while the number
    // is yellow.
    Lamp colour = Red;
    qint16 value = 0;
    QString letters = QStringLiteral("AB");
    bool idleSet = true;
    QStringList sounds; // names played since the last take
    // 0 before an end, 1 and 2 preparation and shooting of the first group, 3 and 4 the same for
    // the second, 5 over. The single sequence goes from 2 straight to 5.
    qint16 phase = 0;
    qint16 running = 0;

    // Pads to three places and keeps the last three characters: 5 gives two blanks and "5", while
    // -1000 gives "000".
    QString numberText() const { return (QStringLiteral("   ") + QString::number(value)).right(3); }
    // Empties the list as it hands it over, so each call returns only what sounded since the one
    // before.
    QStringList takeSounds() { return std::exchange(sounds, {}); }

    // --- the operator ----------------------------------------------------------
    void start()
    {
        // With an open panel that holds a bad time, a start changes nothing.
        if (panelOpen() && !panelValid())
            return;
        if (panelOpen())
            applySettings();
        // Not reached with an open panel, as applySettings() has already loaded the times and
        // cleared the request.
        if (stopRequested == 1) // the program starts a stopped end from the configured times
            reload();
        // Phase 0 makes the next tick begin the end; until then nothing sounds. Clearing
        // stopRequested also drops a stop that no tick has carried out, and with it that stop's
        // beep.
        running = 1, stopRequested = 0, pause = 0, phase = 0, advance = 0;
        entered = {0, 0, 0, 0, 0};
        idleSet = false;
    }
    void pauseOrContinue()
    {
        // The first press only asks: the next tick turns 1 into 2, lights red and sounds. A second
        // press, whether before or after that tick, brings back the saved lamp.
        if (pause == 0) {
            saved = lamp;
            pause = 1;
            return;
        }
        lamp = saved;
        pause = 0;
        beep(1);
    }
    void finish()
    {
        // The red lamp, the beep and the reset wait for the next tick, which sees stopRequested.
        stopRequested = 1, running = 0, advance = 0, pause = 0;
        idleSet = true;
    }
    void next() { advance = 1, stopRequested = 0, pause = 0; }
    void pickUp() { beep(3); }
    // The Configuration image: closes an open panel, else stops what runs and opens it.
    void config(bool wasOpen)
    {
        // The caller gives the panel's state before the click, since panelOpen() reads the window
        // as it is now.
        if (wasOpen) {
            closePanel();
            return;
        }
        if (running == 1)
            finish();
    }
    void closePanel()
    {
        // Closing a panel with a bad time leaves the earlier settings in force.
        if (panelValid())
            applySettings();
    }
    void chose(QRadioButton *option)
    {
        // Warm-up starts from the unswapped order; choosing another option keeps the swap.
        if (option == m_w.OptCalentamiento)
            swap = 0;
    }

    // --- the one-second tick ----------------------------------------------------
    // Returns the phase label the tick writes.
    qint16 tick()
    {
        // Taken before the phase moves, so the label lags: the first tick after a start returns 0
        // although it leaves phase 1 behind.
        const qint16 label = phase;
        // A stop comes first and clears pause, so a stopped end does not also sound the pause.
        if (stopRequested == 1) {
            stopSequence();
            phase = 0;
        }
        // Moving on to 2 makes the lamp and sound happen once; any value but 0 holds the count.
        if (pause == 1) {
            pause = 2;
            lamp = Red;
            sounds << QStringLiteral("beep1.wav");
        }
        if (pause == 0 && running == 1) {
            if (m_w.OptCalentamiento->isChecked())
                runWarmup();
            else if (m_w.OptSinTurnos->isChecked())
                runSingle();
            else
                runEnds();
        }
        return label;
    }

private:
    // isHidden() tells whether the panel itself was hidden, so the answer does not depend on the
    // main window being shown.
    bool panelOpen() const { return !m_w.FraDatos->isHidden(); }
    // The panel takes 16-bit times, counted ones of at most three digits,
    // and a shooting time that is a whole number with nothing but blanks around it.
    bool panelValid() const
    {
        const auto counted = [](const QLineEdit *box) {
            const std::optional<qint16> seconds = ParseSeconds(box->text());
            return seconds && *seconds <= 999;
        };
        // The warning time need only be readable; it is neither counted down nor held to 999.
        return counted(m_w.TxtPrep) && counted(m_w.TxtSegundos)
               && wholeNumber(m_w.TxtSegundos->text()) && ParseSeconds(m_w.TxtAviso->text());
    }
    static bool wholeNumber(const QString &text)
    {
        const auto blank = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\n'; };
        qsizetype first = 0, end = text.size();
        while (first < end && blank(text[first]))
            ++first;
        while (end > first && blank(text[end - 1]))
            --end;
        QString digits = text.mid(first, end - first);
        QString allowed = QStringLiteral("0123456789");
        // &H starts a hexadecimal and &O an octal number, in either case: "&h1F" passes, "&O8"
        // does not. A sign before the & is refused, as is a lone "&", a lone sign or "12.5".
        if (digits.startsWith(u'&')) {
            const QChar radix = digits.size() > 1 ? digits[1].toUpper() : QChar();
            if (radix != u'H' && radix != u'O')
                return false;
            allowed = radix == u'H' ? QStringLiteral("0123456789abcdefABCDEF") : QStringLiteral("01234567");
            digits = digits.mid(2);
        } else if (digits.startsWith(u'+') || digits.startsWith(u'-')) {
            digits = digits.mid(1);
        }
        return !digits.isEmpty()
               && std::all_of(digits.begin(), digits.end(), [&](QChar c) { return allowed.contains(c); });
    }
    void reload()
    {
        // shoot and prep are the running counts themselves, so this also winds them back after a
        // countdown.
        shoot = ParseSeconds(m_w.TxtSegundos->text()).value_or(shoot);
        warn = ParseSeconds(m_w.TxtAviso->text()).value_or(warn);
        prep = ParseSeconds(m_w.TxtPrep->text()).value_or(prep);
    }
    void show(qint16 v, Lamp c) { value = v, colour = c; }
    void beep(int times)
    {
        for (int i = 0; i < times; ++i)
            sounds << QStringLiteral("beep.wav");
    }
    bool optionAB() const { return m_w.OptTurnoAb->isChecked(); }

    void loadSettings()
    {
        reload();
        // Changes the number but not its colour; callers that need red set it themselves.
        value = shoot;
        idleSet = true;
    }
    void stopSequence()
    {
        // Leaves phase and running alone; each caller sets what it needs.
        beep(1);
        lamp = Red;
        loadSettings();
        show(shoot, Red);
        entered = {0, 0, 0, 0, 0};
        stopRequested = 0, advance = 0, pause = 0;
        idleSet = true;
    }
    void applySettings()
    {
        // Like a stop but silent, and it also goes back to phase 0.
        lamp = Red;
        loadSettings();
        show(shoot, Red);
        entered = {0, 0, 0, 0, 0};
        stopRequested = 0, pause = 0, phase = 0;
        letters = m_w.OptTurnoCD->isChecked() ? QStringLiteral("CD") : QStringLiteral("AB");
    }

    void firstGroup()
    {
        const bool fixed = m_w.OptSinTurnos->isChecked() || m_w.OptCalentamiento->isChecked();
        // Unswapped, the chosen option goes first. With CD chosen and swap 1 both comparisons are
        // false, hence equal, and AB leads. Single and warm-up ends always start with AB.
        letters = fixed || (swap == 0) == optionAB() ? QStringLiteral("AB") : QStringLiteral("CD");
    }
    void secondGroup()
    {
        const bool warmup = m_w.OptCalentamiento->isChecked();
        letters = warmup || (swap == 0) == optionAB() ? QStringLiteral("CD") : QStringLiteral("AB");
    }

    // A count stops at the least 16-bit value, where the rules leave it open.
    static qint16 lower(qint16 count) { return count == -32768 ? count : qint16(count - 1); }

    void beginEnd()
    {
        // The phase is set at once, so the same tick runs on into the first preparation second.
        phase = 1;
        firstGroup();
        beep(2);
        lamp = Yellow;
    }
    void prepStep(qint16 towards)
    {
        // Shown before it is lowered: from 20 the audience sees 20 down to 1, and the next phase
        // follows on the next tick. A count starting at 0 goes to -1 and passes the test for 0 by.
        show(prep, Yellow);
        prep = lower(prep);
        if (prep == 0)
            phase = towards;
    }
    void shootStep(int flag, bool relightGreen = false)
    {
        // With 120 and 30, the number is green from 120 to 31 and yellow from 30 on.
        if (shoot > warn) {
            show(shoot, Green);
            if (relightGreen)
                lamp = Green;
        } else {
            lamp = Yellow;
            show(shoot, Yellow);
        }
        shoot = lower(shoot);
        // After the colour choice on purpose: the first second of shooting beeps and lights green
        // even when the time is already within the warning.
        if (entered[flag] == 0) {
            entered[flag] = 1;
            beep(1);
            lamp = Green;
        }
    }
    void changeOver(bool byAdvance)
    {
        lamp = Red;
        colour = Yellow;
        if (!byAdvance)
            beep(1);
        // By time, the number stays at 0 and only turns yellow until the next tick; by advance,
        // the preparation time shows at once and without a beep.
        phase = 3;
        reload();
        if (byAdvance)
            show(prep, Yellow);
        advance = 0;
    }
    void closing(bool toggle)
    {
        shoot = 0;
        lamp = Red;
        show(0, Red);
        phase = 5;
        beep(1);
        // Standard ends alternate which group shoots first.
        if (toggle)
            swap = swap == 0 ? 1 : 0;
        // Replaces the 0 just shown with the configured time, still in red.
        loadSettings();
        running = 0;
    }
    void closingByAdvance()
    {
        stopSequence();
        // stopSequence() gives the beep and the red lamp. running stays 1, but no phase test
        // answers to 5, so nothing more is counted.
        phase = 5;
        swap = swap == 0 ? 1 : 0;
        loadSettings();
    }
    void secondPairPrep()
    {
        // Once for each end: the letters change and two beeps call the second group before its
        // first second is counted.
        if (entered[3] == 0) {
            entered[3] = 1;
            secondGroup();
            lamp = Yellow;
            beep(2);
        }
        prepStep(4);
    }
    // Phases 2 and 1, the same in the standard and the warm-up ends.
    void firstHalf()
    {
        if (phase == 2) {
            shootStep(2);
            // -1 and not 0, so that 0 is shown for a second too: 120 takes 121 ticks. changeOver()
            // clears advance, so the test below can't change over twice.
            if (shoot == -1)
                changeOver(false);
            if (advance == 1)
                changeOver(true);
        }
        if (phase == 1) {
            if (entered[1] == 0)
                entered[1] = 1, lamp = Yellow;
            prepStep(2);
            if (advance == 1)
                changeOver(true);
        }
    }

    void runEnds()
    {
        if (phase == 0)
            beginEnd();
        // Later phases are tested first, so a phase set by one step waits for the next tick
        // instead of running at once.
        if (phase == 4) {
            if (advance == 1)
                return closingByAdvance();
            shootStep(4);
            if (shoot == -1)
                closing(true);
        }
        if (phase == 3) {
            if (advance == 1)
                return closingByAdvance();
            secondPairPrep();
        }
        firstHalf();
    }
    void runWarmup()
    {
        if (phase == 0)
            beginEnd();
        if (phase == 4) {
            if (advance == 1) {
                // Unlike the standard end, warm-up does not swap the order here, nor when the time
                // runs out.
                stopSequence();
                phase = 5;
                return loadSettings();
            }
            shootStep(4);
            if (shoot == -1)
                closing(false);
        }
        if (phase == 3) {
            if (advance == 1) {
                // Skipping the second group's preparation ends the warm-up at phase 0 with AB
                // showing, and only a new start goes on.
                stopSequence();
                swap = swap == 0 ? 1 : 0;
                loadSettings();
                phase = 0;
                firstGroup();
                running = 0;
                return;
            }
            secondPairPrep();
        }
        firstHalf();
    }
    void runSingle()
    {
        // An advance does not stop the single sequence: running stays 1 and phase 0 begins a new
        // end on the next tick, with the flags cleared so that its beeps sound again.
        const auto restart = [this] {
            advance = 0, entered[1] = entered[2] = 0, phase = 0;
            reload();
        };
        if (phase == 0)
            beginEnd();
        if (phase == 2) {
            if (advance == 1)
                return restart();
            // Lights green again on every second above the warning, not only on the first.
            shootStep(2, true);
            if (shoot == -1)
                closing(false);
        }
        if (phase == 1) {
            if (entered[1] == 0)
                entered[1] = 1, lamp = Yellow;
            prepStep(2);
            if (advance == 1)
                restart();
        }
    }

    frmTimer &m_w;
    // pause is 0 for none, 1 for asked and 2 for carried out by a tick.
    qint16 stopRequested = 0, advance = 0, pause = 0;
    Lamp saved = Red;
    std::array<qint16, 5> entered{}; // 1 to 4 used
    qint16 prep = 0, shoot = 0, warn = 0;
    // 0 or 1: whether the groups' order is turned round.
    int swap = 0;
};
