// SPDX-License-Identifier: GPL-3.0-or-later
// A match instead of the panel's ends: two sides, each with its own clock,
// driven by the same commands. Next is the switch: it acts at once, so that
// a switch given twice within a second, from any source, counts once.
#include "engine/sequence.h"

#include "engine/matchends.h"
#include "engine/sequencesettings.h"

#include <chrono>

void MatchEnds::run(Sequence &sequence) const
{
    sequence.MatchStep();
}

bool Sequence::setMatch(const std::optional<MatchFormat> &format)
{
    if (m_offered != CommandSet::Idle || (format && (!format->valid() || !format->alternating)))
        return false;
    if (format) {
        m_match = std::make_unique<MatchClocks>(*format);
        showMatch();
        return true;
    }
    m_match.reset();
    VisibleScoreboard shown = m_shown;
    shown.match = {};
    changeShown(shown);
    ApplySettings();
    return true;
}

bool Sequence::chooseFirstSide(MatchSide side)
{
    if (!m_match || m_offered != CommandSet::Idle || !m_match->chooseFirstSide(side))
        return false;
    showMatch();
    return true;
}

bool Sequence::setSideNames(const QString &left, const QString &right)
{
    const QString names[2] = {left.trimmed(), right.trimmed()};
    for (const QString &name : names) {
        if (!VisibleScoreboard::Match::isName(name))
            return false;
    }
    m_sideNames[0] = names[0];
    m_sideNames[1] = names[1];
    if (m_match)
        showMatch();
    return true;
}

void Sequence::setSteadyClock(std::function<qint64()> nowMs)
{
    m_steadyNow = std::move(nowMs);
}

void Sequence::MatchStep()
{
    // Start's first tick begins the end with its walk-up, as an end's first
    // tick begins its preparation.
    if (m_state.in(Phase::Ready)) {
        if (m_match->matchOver())
            m_match = std::make_unique<MatchClocks>(m_match->format());
        m_match->startEnd();
    } else if (m_switchedAtMs && steadyMs() - *m_switchedAtMs < SwitchGraceMs) {
        // A switch just before the tick: the side it gave the turn to keeps
        // its first second whole, rather than losing most of it here.
    } else {
        m_match->tick();
    }
    m_switchedAtMs.reset();
    showMatch();
    playMatchSignals();
}

qint64 Sequence::steadyMs() const
{
    if (m_steadyNow)
        return m_steadyNow();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void Sequence::switchMatchTurn()
{
    // A held pause keeps the turn where it is.
    if (m_state.pauseState != 0)
        return;
    const qint64 nowMs = steadyMs();
    if (!m_match->switchTurn(nowMs))
        return;
    m_switchedAtMs = nowMs;
    showMatch();
    playMatchSignals();
}

void Sequence::finishMatchEnd()
{
    m_match->finish();
    m_state.pauseState = 0;
    m_state.advanceRequested = 0;
    // An end finished before its first tick never began: nothing is heard.
    if (m_state.in(Phase::Ready)) {
        m_state.running = 0;
        offer(CommandSet::Idle);
        showMatch();
        return;
    }
    showMatch();
    playMatchSignals();
}

void Sequence::playMatchSignals()
{
    // No signal at a switch: the lamps show it, and a beep there would say
    // "start" to both sides. A side's time out gives the pause's own tone,
    // which says "stop shooting" and is like no other signal of a match.
    for (const MatchSignal signal : m_match->takeSignals()) {
        switch (signal) {
        case MatchSignal::WalkUp: BeepTwice(); break;
        case MatchSignal::Start: BeepOnce(); break;
        case MatchSignal::TimeOut: PauseSignal(); break;
        case MatchSignal::EndClosed: sonidofinal(); break;
        }
    }
}

void Sequence::showMatch()
{
    using Side = VisibleScoreboard::Match::Side;
    const MatchClocks &clocks = *m_match;
    const auto sideOf = [](std::optional<MatchSide> side) {
        if (!side)
            return Side::None;
        return *side == MatchSide::Left ? Side::Left : Side::Right;
    };
    const auto clockOf = [&clocks, this](MatchSide side) {
        const int i = side == MatchSide::Left ? 0 : 1;
        return VisibleScoreboard::Match::Clock {m_sideNames[i], clocks.secondsLeft(side),
                                                clocks.arrowsShot(side), clocks.arrowsLost(side)};
    };
    VisibleScoreboard shown = m_shown;
    const MatchPhase phase = clocks.phase();
    shown.match = {true,
                   clockOf(MatchSide::Left),
                   clockOf(MatchSide::Right),
                   sideOf(clocks.turn()),
                   sideOf(clocks.firstSide()),
                   phase == MatchPhase::WalkUp,
                   clocks.endNumber(),
                   clocks.format().mostEnds,
                   clocks.format().arrowsPerSide};
    // The one count is the one that runs: the walk-up's, then the shooting side's.
    const bool shooting = phase == MatchPhase::Shooting;
    const qint16 count = clocks.runningCount().value_or(clocks.format().clockSeconds);
    shown.number = NumberText(count);
    // While stopped or paused the lamps stay red until the hall goes on.
    if (!m_emergency.active && m_state.pauseState != 2) {
        shown.lamp = shooting ? Green : Red;
        shown.numberColor = shooting ? Green : Red;
    }
    changeShown(shown);
    // The sequence follows the match's phase: walk-up, shooting, the end over.
    switch (phase) {
    case MatchPhase::Ready: break;
    case MatchPhase::WalkUp: m_state.enter(Phase::FirstPreparation); break;
    case MatchPhase::Shooting: m_state.enter(Phase::FirstShooting); m_state.stateEntered2 = 1; break;
    case MatchPhase::Closed:
        if (m_state.running == 1) {
            m_state.running = 0;
            m_state.enter(Phase::EndOver);
            offer(CommandSet::Idle);
            noteEndClosed();
        }
        break;
    }
}
