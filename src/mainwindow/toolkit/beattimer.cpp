// SPDX-License-Identifier: GPL-3.0-or-later
#include "beattimer.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {
constexpr qint64 NsPerMs = 1000000;
// The event loop wakes timers to the whole millisecond, up to one late: the
// timer is armed this much before the beat and the rest is waited out here.
constexpr qint64 EarlyMs = 2;
// A sleeping thread wakes late by up to a millisecond now and then (waking an
// idle processor, above all on a virtual machine); the last stretch before
// the beat is spent awake instead, which costs 0.05 % of a core.
constexpr qint64 AwakeNs = 500000;
} // namespace

BeatTimer::BeatTimer(QObject *parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &BeatTimer::fire);
}

void BeatTimer::setInterval(int milliseconds)
{
    m_interval = milliseconds;
    if (m_enabled)
        setEnabled(true);
}

void BeatTimer::setEnabled(bool enabled)
{
    m_enabled = enabled && m_interval > 0;
    m_timer.stop();
    if (!m_enabled)
        return;
    m_clock.start();
    m_nextDueNs = 0;
    scheduleNext();
}

void BeatTimer::fire()
{
    // A wait of at most EarlyMs, so the tick starts on its beat, never before.
    const qint64 earlyNs = m_nextDueNs - m_clock.nsecsElapsed();
    if (earlyNs > AwakeNs)
        std::this_thread::sleep_for(std::chrono::nanoseconds(earlyNs - AwakeNs));
    while (m_clock.nsecsElapsed() < m_nextDueNs) {
    }
    emit tick();
    // The handler may have switched the timer off or on again.
    if (m_enabled && !m_timer.isActive())
        scheduleNext();
}

void BeatTimer::scheduleNext()
{
    const qint64 intervalNs = m_interval * NsPerMs;
    const qint64 now = m_clock.nsecsElapsed();
    m_nextDueNs += intervalNs;
    if (m_nextDueNs <= now) {
        // Late: run one tick at once and count it for the last beat that passed.
        m_nextDueNs += (now - m_nextDueNs) / intervalNs * intervalNs;
        m_timer.start(0);
        return;
    }
    m_timer.start(int(std::max<qint64>(0, (m_nextDueNs - now) / NsPerMs - EarlyMs)));
}
