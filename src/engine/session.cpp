// SPDX-License-Identifier: GPL-3.0-or-later
// The session of ends around the sequence, the time of day between ends and
// make-up arrows: all off until asked for, and then only added to what shows.
#include "engine/sequence.h"

void Sequence::setSessionPlan(SessionPlan plan)
{
    if (plan == m_session.plan())
        return;
    m_session.setPlan(plan);
    showSession();
    emit sessionChanged();
}

void Sequence::correctEndCount(qint16 closed)
{
    m_session.setClosedCount(closed);
    showSession();
    emit sessionChanged();
}

void Sequence::newSession()
{
    m_session.restart();
    showSession();
    emit sessionChanged();
}

void Sequence::setClockShown(bool shown)
{
    if (shown == m_clockShown)
        return;
    m_clockShown = shown;
    showSession();
    emit sessionChanged();
}

void Sequence::setWallClock(std::function<QDateTime()> now)
{
    m_now = std::move(now);
    showSession();
}

QDateTime Sequence::now() const
{
    return m_now ? m_now() : QDateTime::currentDateTime();
}

bool Sequence::startMakeUp(qint16 arrows, bool pairAb)
{
    if (!isOffered(Command::Start) || arrows < 1 || arrows > MostMakeUpArrows)
        return false;
    startRun();
    m_makeUp.emplace(pairAb);
    // Counted from its own time, not the panel's; the close reads the panel's again.
    m_state.shootSeconds = qint16(arrows * MakeUpSecondsPerArrow);
    return true;
}

void Sequence::noteEndBegins()
{
    // The first tick of a started end; a "Without ends" restart is the same end.
    if (m_makeUp || m_endUnderway || !m_state.in(Phase::Ready))
        return;
    m_endUnderway = true;
    if (m_session.plan().isSet())
        m_session.endBegan(now());
}

void Sequence::noteEndClosed()
{
    if (!m_endUnderway)
        return;
    m_endUnderway = false;
    if (!m_session.plan().isSet() || m_session.isOver())
        return;
    m_session.endClosed(now());
    showSession();
    emit sessionChanged();
}

void Sequence::afterStep()
{
    // The end is over once it is idle or in phase 5, however it got there.
    const bool over = m_state.running == 0 || m_state.in(Phase::EndOver);
    if (over) {
        noteEndClosed();
        m_makeUp.reset();
    }
    showSession();
}

void Sequence::showSession()
{
    // A screen that shows another scoreboard shows that one's corner and clock.
    if (m_following)
        return;
    VisibleScoreboard shown = m_shown;
    shown.endCount = {};
    if (m_session.plan().isSet()) {
        const EndSession::Current current = m_session.current();
        shown.endCount = { current.number, current.of, current.practice, m_session.isOver() };
    }
    const bool endRuns = runState() != VisibleScoreboard::Run::Idle;
    shown.clock = m_clockShown && !endRuns ? now().toString(QStringLiteral("HH:mm")) : QString();
    if (shown.endCount != m_shown.endCount || shown.clock != m_shown.clock)
        changeShown(shown);
}
