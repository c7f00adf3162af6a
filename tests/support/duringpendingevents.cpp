// SPDX-License-Identifier: GPL-3.0-or-later
#include "duringpendingevents.h"

#include <QAbstractEventDispatcher>

// Counts the dispatcher's wake-ups and runs the action once at the nth, while this object lives.
DuringPendingEvents::DuringPendingEvents(int nth, std::function<void()> action)
    : m_left(nth)
    , m_action(std::move(action))
{
    // The dispatcher wakes once each time pending events are let run.
    m_connection = QObject::connect(QAbstractEventDispatcher::instance(),
                                    &QAbstractEventDispatcher::awake, [this] {
                                        if (m_ran || --m_left > 0)
                                            return;
                                        // Set before the action runs: if the action lets events
                                        // run itself, the dispatcher wakes again and must not
                                        // start it twice.
                                        m_ran = true;
                                        m_action();
                                    });
}

DuringPendingEvents::~DuringPendingEvents()
{
    QObject::disconnect(m_connection);
}
