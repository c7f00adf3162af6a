// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMetaObject>

#include <functional>

// Runs an action the way a click or move waiting in the queue runs when the
// scoreboard lets pending events run: at the n-th such moment from now (in a
// tick, 1 is the tick's own pending-events step, 2 the one inside a closing step).
class DuringPendingEvents
{
public:
    DuringPendingEvents(int nth, std::function<void()> action);
    ~DuringPendingEvents();
    DuringPendingEvents(const DuringPendingEvents &) = delete;
    DuringPendingEvents &operator=(const DuringPendingEvents &) = delete;

    bool ran() const { return m_ran; }

private:
    QMetaObject::Connection m_connection;
    int m_left;
    bool m_ran = false;
    std::function<void()> m_action;
};
