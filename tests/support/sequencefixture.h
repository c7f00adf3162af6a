// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/sequence.h"
#include "engine/sequencehost.h"

#include <QString>
#include <QStringList>

#include <functional>

// A sequence with no window, loaded as the scoreboard loads it (20, 120, 30,
// "AB"). The host records the sounds on a virtual clock and can run an action
// at a chosen pending-events point, as a click waiting in the queue would.
class SequenceFixture : public SequenceHost
{
public:
    SequenceFixture();

    Sequence &s() { return sequence; }
    SequenceState &state() { return sequence.state(); }

    // What the audience sees, e.g. "yellow [  2] yellow AB": the lit lamp,
    // the number's text, its colour, the letters; " STOP" while the hall is stopped.
    QString screen() const;
    // A match's two clocks, e.g. "set 1/5 A* 18 1/3 | B 20 0/3"; empty without a match.
    QString match() const { return describe(sequence.shown().match); }
    // The phase label as the last tick wrote it.
    QString phaseLabel() const { return m_phaseLabel; }
    // Sounds played since the last call, e.g. "beep@0 beep@500", each at its
    // virtual time after that call.
    QString heard();
    // The footer commands offered, in footer order.
    QStringList commands() const;

    void tick() { sequence.tick(); }
    bool perform(Command command) { return sequence.perform(command); }
    void ticks(int count);
    // The panel's texts and option as the operator gives them.
    void setTimes(const QString &prep, const QString &shoot, const QString &warn);
    void choose(VisibleScoreboard::Mode mode);
    // Sets the times and applies them, as closing the panel does.
    void configure(const QString &prep, const QString &shoot, const QString &warn);

    // Runs `action` at the nth pending-events point from now (in a tick, 1 is
    // the tick's own step, 2 the one inside a closing step).
    void atPendingEvents(int nth, std::function<void()> action);
    // From now on the host is gone, as after the window was closed.
    void close() { m_closed = true; }
    qint64 nowMs() const { return m_nowMs; }

    bool letPendingEventsRun() override;
    void playSound(SoundSignal signal) override;

private:
    struct Play
    {
        QString name;
        qint64 atMs;
    };
    QList<Play> m_plays;
    qsizetype m_heardCount = 0;
    qint64 m_heardFrom = 0;
    qint64 m_nowMs = 0;
    QString m_phaseLabel;
    int m_pendingLeft = 0;
    std::function<void()> m_action;
    bool m_closed = false;

public:
    Sequence sequence{*this};
};
