// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QtGlobal>

#include <optional>

// How many ends a session has: the practice ends first, counted apart, then
// the scoring ends. With neither there is no session to count.
struct SessionPlan {
    qint16 ends = 0;
    qint16 practiceEnds = 0;

    bool isSet() const { return ends > 0 || practiceEnds > 0; }
    qint16 total() const { return qint16(ends + practiceEnds); }
    bool operator==(const SessionPlan &) const = default;
};

// The most ends a plan may have: what a day's shooting could hold, and what
// the corner's figures have room for.
inline constexpr qint16 MostEnds = 99;
inline constexpr qint16 MostPracticeEnds = 9;

// The ends of a session as they close, without a window: which end runs now
// or comes next, whether the session is over, and when it should be, judged
// from the ends so far. The operator may correct the count.
class EndSession {
public:
    // The end that runs now, or comes next while none runs: its number from 1
    // among its kind (practice or scoring) and how many of that kind there are.
    struct Current {
        qint16 number = 0;
        qint16 of = 0;
        bool practice = false;
    };

    const SessionPlan &plan() const { return m_plan; }
    // A new plan keeps the ends already shot, as far as it has room for them.
    void setPlan(SessionPlan plan);
    qint16 closedCount() const { return m_closed; }
    // The operator's correction of the ends shot so far.
    void setClosedCount(qint16 count);
    // A new session: nothing shot yet, nothing timed.
    void restart();

    // An end of the session began or closed at a time of day.
    void endBegan(const QDateTime &at);
    void endClosed(const QDateTime &at);

    bool isOver() const { return m_plan.isSet() && m_closed >= m_plan.total(); }
    Current current() const;
    // When the last end should close, from the time the ends so far took,
    // the breaks between them included; none before an end has closed.
    std::optional<QDateTime> estimatedFinish() const;

private:
    SessionPlan m_plan;
    qint16 m_closed = 0;
    QDateTime m_firstBegan;
    QDateTime m_lastClosed;
};
