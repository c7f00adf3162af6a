// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/matchclocks.h"

#include <algorithm>
#include <utility>

// Runs an alternating match end as a small state machine: startEnd() opens the walk-up, tick()
// counts it down and then the shooting side's clock, and the turn passes by switchTurn() or by a
// clock running out. Both ways book the turn's arrows as shot or lost before passTurn() picks who
// goes on, so the end closes once neither side has arrows left. Signals queue up along the way
// until takeSignals() collects them.
MatchSide otherSide(MatchSide side)
{
    return side == MatchSide::Left ? MatchSide::Right : MatchSide::Left;
}

MatchClocks::MatchClocks(const MatchFormat &format)
    : m_format(format)
{
    for (Clock &clock : m_clocks)
        clock.seconds = m_format.clockSeconds;
}

qint16 MatchClocks::arrowsLeft(MatchSide side) const
{
    const Clock &clock = at(side);
    return static_cast<qint16>(m_format.arrowsPerSide - clock.shot - clock.lost);
}

qint16 MatchClocks::arrowsThisTurn(MatchSide side) const
{
    // The last turn may be short: with 3 arrows a side and 2 a turn, the second turn has 1.
    return std::min(m_format.arrowsPerTurn, arrowsLeft(side));
}

bool MatchClocks::chooseFirstSide(MatchSide side)
{
    if (running())
        return false;
    m_first = side;
    return true;
}

bool MatchClocks::startEnd()
{
    if (running() || m_end >= m_format.mostEnds)
        return false;
    ++m_end;
    for (Clock &clock : m_clocks)
        clock = Clock { m_format.clockSeconds, 0, 0 };
    m_held = false;
    // Forgotten so that the new end's first switch can't count as a repeat of the last end's.
    m_lastSwitchMs.reset();
    m_phase = MatchPhase::WalkUp;
    m_walkUpLeft = m_format.walkUpSeconds;
    m_signals.append(MatchSignal::WalkUp);
    // tick() decrements before it compares with 0, so a walk-up of 0 would go to -1 and never end
    // there.
    if (m_walkUpLeft == 0)
        beginShooting();
    return true;
}

void MatchClocks::tick()
{
    if (m_held)
        return;
    if (m_phase == MatchPhase::WalkUp) {
        if (--m_walkUpLeft == 0)
            beginShooting();
        // The tick that ends the walk-up takes nothing from the first side's clock.
        return;
    }
    if (m_phase != MatchPhase::Shooting || !m_turn)
        return;
    const MatchSide side = *m_turn;
    if (--at(side).seconds == 0)
        runOut(side);
}

bool MatchClocks::switchTurn(qint64 nowMs)
{
    if (m_phase != MatchPhase::Shooting || m_held || !m_turn)
        return false;
    if (m_lastSwitchMs && nowMs - *m_lastSwitchMs < SwitchRepeatMs)
        return false;
    // Only an accepted switch moves this time, so refused repeats don't lengthen the wait.
    m_lastSwitchMs = nowMs;
    const MatchSide side = *m_turn;
    at(side).shot = static_cast<qint16>(at(side).shot + arrowsThisTurn(side));
    passTurn(side);
    return true;
}

bool MatchClocks::finish()
{
    if (!running())
        return false;
    close();
    return true;
}

bool MatchClocks::hold()
{
    if (!running() || m_held)
        return false;
    m_held = true;
    return true;
}

bool MatchClocks::release(std::optional<qint16> timeLeft)
{
    // The time is set while still held, as setTimeLeft() requires; a refused value leaves the
    // clocks frozen.
    if (!m_held || (timeLeft && !setTimeLeft(*timeLeft)))
        return false;
    m_held = false;
    return true;
}

bool MatchClocks::setTimeLeft(qint16 seconds)
{
    if (!m_held || seconds < 1 || seconds > 999)
        return false;
    if (m_phase == MatchPhase::WalkUp)
        m_walkUpLeft = seconds;
    else if (m_turn)
        at(*m_turn).seconds = seconds;
    return true;
}

std::optional<qint16> MatchClocks::runningCount() const
{
    if (m_phase == MatchPhase::WalkUp)
        return m_walkUpLeft;
    if (m_phase == MatchPhase::Shooting && m_turn)
        return secondsLeft(*m_turn);
    return std::nullopt;
}

QList<MatchSignal> MatchClocks::takeSignals()
{
    // Emptying the queue here gives each signal out once.
    return std::exchange(m_signals, {});
}

void MatchClocks::beginShooting()
{
    m_phase = MatchPhase::Shooting;
    m_signals.append(MatchSignal::Start);
    beginTurn(m_first);
}

// The side's clock reached 0: it loses the arrows the clock was for, and the
// turn passes at once.
void MatchClocks::runOut(MatchSide side)
{
    m_signals.append(MatchSignal::TimeOut);
    Clock &clock = at(side);
    // In a team end with 3 of 6 arrows shot, a time-out loses the other 3; with a fresh clock per
    // turn, just this turn's.
    const qint16 lost = m_format.timeOutLosesTheEnd() ? arrowsLeft(side) : arrowsThisTurn(side);
    clock.lost = static_cast<qint16>(clock.lost + lost);
    passTurn(side);
}

// The other side shoots next if it has arrows left, else the same side goes
// on alone; with no arrows left on either side the end is over.
void MatchClocks::passTurn(MatchSide from)
{
    const MatchSide other = otherSide(from);
    // A side with no arrows left keeps its last count.
    if (!m_format.carryOver && arrowsLeft(from) > 0)
        at(from).seconds = m_format.clockSeconds; // what its next turn starts from
    if (arrowsLeft(other) > 0)
        beginTurn(other);
    else if (arrowsLeft(from) > 0)
        beginTurn(from);
    else
        close();
}

void MatchClocks::beginTurn(MatchSide side)
{
    m_turn = side;
    // With carry-over the clock resumes from what the side had left.
    if (!m_format.carryOver)
        at(side).seconds = m_format.clockSeconds;
}

void MatchClocks::close()
{
    m_phase = MatchPhase::Closed;
    m_turn.reset();
    // An end can be finished while held, and the hold must not outlast it.
    m_held = false;
    m_signals.append(MatchSignal::EndClosed);
}
