// SPDX-License-Identifier: GPL-3.0-or-later
#include "signals/soundseries.h"

#include "signals/module1.h"

SoundSeries::SoundSeries(QObject *parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    // The pips are meant to come evenly; a coarse timer may bunch them.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &SoundSeries::playDue);
}

void SoundSeries::play(std::span<const SoundStep> steps)
{
    m_steps.assign(steps.begin(), steps.end());
    m_next = 0;
    schedule();
}

void SoundSeries::stop()
{
    m_timer.stop();
    m_next = m_steps.size();
}

std::chrono::milliseconds SoundSeries::nextWait() const
{
    return isPlaying() ? std::chrono::milliseconds(m_steps[m_next].waitMs) : std::chrono::milliseconds(0);
}

void SoundSeries::playDue()
{
    if (!isPlaying())
        return;
    m_timer.stop();
    // Nothing is reported if a sound cannot be played.
    Module1::sndPlaySoundA(m_steps[m_next++].file, Module1::SND_ASYNC);
    schedule();
}

void SoundSeries::schedule()
{
    if (!isPlaying())
        return;
    if (m_steps[m_next].waitMs == 0) {
        playDue();
        return;
    }
    m_timer.start(nextWait());
}
