#include "beattimer.h"

namespace {
constexpr qint64 NsPerMs = 1000000;
}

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
    m_timer.start(int((m_nextDueNs - now + NsPerMs / 2) / NsPerMs));
}
