// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/command.h"
#include "engine/emergencystop.h"
#include "engine/endsession.h"
#include "engine/makeuparrows.h"
#include "engine/matchclocks.h"
#include "engine/phase.h"
#include "engine/sequencesettings.h"
#include "engine/sequencestate.h"
#include "engine/visiblescoreboard.h"

#include <QDateTime>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class EndKind;
class SequenceHost;

// The scoreboard's sequence of ends, without a window: it holds the sequence
// state and the settings, produces what the audience sees and which commands
// are offered, and tells its observers by signals. It is driven by tick()
// once a second, by the commands, and by the settings being applied. The
// host lets pending events run and plays the sounds at the points the
// one-thread design fixes.
class Sequence : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Sequence)
public:
    // The two fixed sets of offered commands, and the few a stopped hall offers.
    enum class CommandSet : quint8 { Idle, Running, Emergency };

    explicit Sequence(SequenceHost &host, QObject *parent = nullptr);
    ~Sequence() override;

    SequenceState &state() { return m_state; }
    const SequenceState &state() const { return m_state; }
    const SequenceSettings &settings() const { return m_settings; }
    // The panel's values as now given; they act where the sequence reads them.
    void setSettings(const SequenceSettings &settings);
    // The host is gone: no tick acts and nothing more is sent.
    void halt() { m_halted = true; }

    // --- Driving (sequence.cpp, tick.cpp) -------------------------------------
    // The idle scoreboard at load: the times read, red lamp, shooting time in red.
    void becomeIdle();
    // The tick from its pending-events step on: events, phase label, stop,
    // pause signal, and one step of the chosen kind of end.
    void tick();
    CommandSet offered() const { return m_offered; }
    // Whether the command is in the set offered now (Config with the idle set; Quit always).
    bool isOffered(Command command) const;
    // Performs a sequence command (Start, Pause, Next, Finish, PickUp) if it
    // is offered; false if not, and for Config and Quit, which are the window's.
    bool perform(Command command);
    // The commands themselves, unchecked: each is what its click does.
    void start();
    void pause(); // requests a pause, or continues
    void next();
    void finish();
    void pickUp();
    // Choosing the warm-up starts the rotation afresh.
    void warmupChosen();

    // --- The emergency stop (emergency.cpp) ------------------------------------
    // Stops the hall at once (count frozen, red lamp and count, "STOP", the
    // alarm), or, when stopped, resumes the same stage with one beep.
    void emergency();
    bool inEmergency() const { return m_emergency.active; }
    // The frozen count the operator may set while stopped, when a stage counts.
    std::optional<qint16> timeLeft() const;
    // Sets that count (1 to 999): the stage goes on from it once resumed.
    bool setTimeLeft(qint16 seconds);
    // --- The session of ends, the clock and make-up arrows (session.cpp) -----
    const EndSession &session() const { return m_session; }
    // A plan of ends to count; an empty one counts nothing and shows no corner.
    void setSessionPlan(SessionPlan plan);
    // The operator's correction of the ends shot so far.
    void correctEndCount(qint16 closed);
    // Counting starts again from the first end.
    void newSession();
    // Whether the time of day shows while no end runs.
    void setClockShown(bool shown);
    bool clockShown() const { return m_clockShown; }
    // Where the time of day comes from (the system's clock unless set).
    void setWallClock(std::function<QDateTime()> now);
    // Starts `arrows` arrows made up by pair AB or CD, if Start is offered:
    // the preparation, then one shooting period of 40 s an arrow.
    bool startMakeUp(qint16 arrows, bool pairAb);
    bool isMakeUpRunning() const { return m_makeUp.has_value(); }

    // Applies the settings: times read, idle scoreboard, letters of the start-with pair.
    void ApplySettings();
    // End-of-sequence reset: beep, red lamp, times reloaded, flags cleared, idle set.
    void StopSequence();
    // Reads the three times, shows the shooting time, offers the idle set.
    void LoadSettings();
    // Re-reads shooting, warning and preparation times from the settings.
    void ReloadTimes();

    // --- A match: two sides, each with its own clock (match.cpp) --------------
    // Runs the ends of an alternating match of `format` instead of the
    // panel's option, or none for the panel's ends again; only while no end
    // runs. A match shot together is the panel's ends (settingsShotTogether).
    bool setMatch(const std::optional<MatchFormat> &format);
    const MatchClocks *match() const { return m_match.get(); }
    // Who shoots first in the next end; refused while an end runs.
    bool chooseFirstSide(MatchSide side);
    // The sides' labels, up to MostSideNameLength characters each, none a
    // control character; refused otherwise.
    bool setSideNames(const QString &left, const QString &right);
    static constexpr qsizetype MostSideNameLength = VisibleScoreboard::Match::MostNameLength;
    // A steady clock in ms, for telling a switch given twice (a monotonic clock unless set).
    void setSteadyClock(std::function<qint64()> nowMs);
    // One tick of a match's end (the match's kind of end runs it).
    void MatchStep();

    // --- What the audience sees (display.cpp, visible.cpp) --------------------
    // Lights the lamp the colour selects; other values change nothing.
    void SetLight(LightColor color);
    // Writes the three-character number text; the colour stays.
    void ShowNumber(qint16 value);
    // Sets the number's colour, then writes its text.
    void ShowCountdown(qint16 value, LightColor color);
    // Sets the number's colour; the text stays.
    void SetNumberColor(LightColor color);
    // The text ShowNumber writes for `value`: "##0" right-aligned in three characters.
    static QString NumberText(qint16 value);
    // Writes the group letters: A and B when `ab`, otherwise C and D.
    void ShowLetters(bool ab);
    void ShowCentreBanner();
    void HideCentreBanner();
    // Shows or takes away the stopped hall's "STOP".
    void ShowEmergency(bool shown);
    // Takes over the picture another scoreboard shows (a follower's screen).
    void showReceived(const VisibleScoreboard &shown);
    // The picture as last written (number, colours, letters, banner).
    const VisibleScoreboard &shown() const { return m_shown; }
    // The whole value: the picture with the phase, run state, mode and what comes next.
    VisibleScoreboard visible() const;

    // --- Sound signals (sounds.cpp) -------------------------------------------
    void BeepOnce();    // one beep
    void BeepTwice();   // two beeps 500 ms apart
    void sonidofinal(); // three beeps 500 ms apart: pick up arrows
    void PauseSignal(); // the distinct pause sound
    // Announces a signal, then has the host play it.
    void signalSound(SoundSignal signal);

    // --- The letters of the pair on the line (buildingsteps.cpp) --------------
    void ShowFirstGroup();
    void ShowSecondGroup();

    // --- Building steps the kinds of end share (buildingsteps.cpp) ------------
    void StartOfEnd();                // phase 0: first letters, two beeps, yellow lamp
    void PreparationStep(Phase next); // shows the count in yellow; on to `next` after 1
    void ShootingStep(qint16 &entered, bool relightGreen);
    void ChangeOver(bool byAdvance);  // the first pair's turn ends: on to phase 3
    void ClosingStep(bool toggleSwap); // the last shooting period ran out
    void ClosingByAdvance(bool toggleSwap);
    void FirstPreparation();          // phase 1: entry action and preparation step
    void FirstShooting();             // phase 2 block of the two-pair kinds
    void SecondPreparation();         // phase 3 block after its advance check
    void SecondShooting(bool toggleSwap); // phase 4 block after its advance check
    void ToggleSwapOrder();
    // Lets pending events run inside the tick; false when the host is gone.
    bool letPendingEventsRun();

signals:
    // The picture was written: sent at once, for the screen that draws it.
    void shownChanged(const VisibleScoreboard &shown);
    // What the audience sees changed; sent once the event that changed it is
    // done, and only if the value then differs from the last one sent.
    void visibleChanged(const VisibleScoreboard &shown);
    // A sound signal starts; sent before it plays.
    void soundSignalled(SoundSignal signal);
    // The offered set changed between the idle set and the running set.
    void offeredChanged();
    // The phase as the tick's fourth step reads it, for the phase label.
    void phaseLabelled(qint16 phase);
    // The settings value changed (the panel edited, or settings applied from elsewhere).
    void settingsChanged(const SequenceSettings &settings);
    // The session's plan, count or clock option changed, or an end of it closed.
    void sessionChanged();

private:
    const EndKind &endKind() const;
    void offer(CommandSet set);
    void stopForEmergency();
    void resumeFromEmergency();
    // The idle set ends a stop silently (Finish, or an end closed meanwhile).
    void dropEmergency();
    EmergencyStop::Counting counting() const;
    void changeShown(const VisibleScoreboard &shown);
    void scheduleVisibleRefresh();
    void refreshVisible();
    VisibleScoreboard::Run runState() const;
    void fillNextStage(VisibleScoreboard &shown) const;
    // Start's work once the session is settled: the end or the make-up runs.
    void startRun();
    // The session around the tick and the commands (session.cpp).
    void noteEndBegins();
    void noteEndClosed();
    // After a tick's step: an end that closed is counted, a make-up is done.
    void afterStep();
    void showSession();
    QDateTime now() const;
    // The match's part of the commands and the stop (match.cpp).
    void switchMatchTurn();
    void finishMatchEnd();
    void playMatchSignals();
    void showMatch();
    qint64 steadyMs() const;
    // A switch this close before a tick leaves that tick's second to the new side.
    static constexpr qint64 SwitchGraceMs = 500;

    SequenceHost &m_host;
    SequenceState m_state;
    SequenceSettings m_settings;
    VisibleScoreboard m_shown;
    std::optional<VisibleScoreboard> m_lastSent;
    CommandSet m_offered = CommandSet::Idle;
    EmergencyStop m_emergency;
    bool m_refreshPending = false;
    bool m_halted = false;
    EndSession m_session;
    bool m_endUnderway = false; // an end of the session began and has not closed
    bool m_clockShown = false;
    std::function<QDateTime()> m_now;
    std::optional<MakeUpArrows> m_makeUp; // the kind of end while arrows are made up
    bool m_following = false;   // shows another scoreboard's picture
    bool m_hostGone = false;    // the host closed inside a tick
    std::unique_ptr<MatchClocks> m_match; // while matches run instead of the panel's ends
    QString m_sideNames[2] = {QStringLiteral("A"), QStringLiteral("B")};
    std::function<qint64()> m_steadyNow;
    std::optional<qint64> m_switchedAtMs; // the last switch, until the next tick
};
