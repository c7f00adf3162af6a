// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/endsession.h"

#include <algorithm>

// Counts closed ends against a plan and times them from the first beginning to the latest close.
// endBegan and endClosed feed that count and span, from which current and estimatedFinish work out
// their answers. setPlan clamps the count again, so a shorter plan drops the surplus.
void EndSession::setPlan(SessionPlan plan)
{
    plan.ends = std::clamp<qint16>(plan.ends, 0, MostEnds);
    plan.practiceEnds = std::clamp<qint16>(plan.practiceEnds, 0, MostPracticeEnds);
    m_plan = plan;
    setClosedCount(m_closed);
}

void EndSession::setClosedCount(qint16 count)
{
    m_closed = std::clamp<qint16>(count, 0, m_plan.total());
    // Corrected to nothing shot, the timing starts again with the next end.
    if (m_closed == 0)
        m_firstBegan = m_lastClosed = QDateTime();
}

void EndSession::restart()
{
    m_closed = 0;
    m_firstBegan = m_lastClosed = QDateTime();
}

void EndSession::endBegan(const QDateTime &at)
{
    if (!m_firstBegan.isValid())
        m_firstBegan = at;
}

void EndSession::endClosed(const QDateTime &at)
{
    // Without a plan isOver() is false, so ends are counted then too.
    if (isOver())
        return;
    ++m_closed;
    m_lastClosed = at;
}

EndSession::Current EndSession::current() const
{
    if (!m_plan.isSet())
        return {};
    // Past the last end the count stays on it.
    const qint16 index = std::min<qint16>(m_closed, qint16(m_plan.total() - 1));
    if (index < m_plan.practiceEnds)
        return { qint16(index + 1), m_plan.practiceEnds, true };
    // With 2 practice and 20 scoring ends, 5 closed gives index 5, so scoring end 4 of 20.
    return { qint16(index - m_plan.practiceEnds + 1), m_plan.ends, false };
}

std::optional<QDateTime> EndSession::estimatedFinish() const
{
    if (!m_plan.isSet() || m_closed == 0 || !m_firstBegan.isValid() || !m_lastClosed.isValid())
        return std::nullopt;
    if (isOver())
        return m_lastClosed;
    const qint64 taken = m_firstBegan.msecsTo(m_lastClosed);
    if (taken < 0)
        return std::nullopt;
    // The span grows by planned over closed ends: 3 of 12 closed in 30 minutes puts the finish 120
    // minutes after the first beginning.
    return m_firstBegan.addMSecs(taken * m_plan.total() / m_closed);
}
