// SPDX-License-Identifier: GPL-3.0-or-later
#include "playedsounds.h"

#include <algorithm>

quint32 PlayedSounds::nextId()
{
    // Past the largest quint32 the counter wraps to 0, which the second step skips.
    if (++m_lastId == 0)
        ++m_lastId;
    return m_lastId;
}

void PlayedSounds::started(quint32 id, Clock::time_point calledAt, Length length)
{
    m_sounds.push_back({id, calledAt, length});
}

QList<quint32> PlayedSounds::playingAt(Clock::time_point now)
{
    forgetOld(now);
    QList<quint32> playing;
    for (const Sound &sound : m_sounds) {
        // A 500 ms sound counts as playing at 499 ms, not at 500.
        if (!sound.length || now - sound.calledAt < *sound.length)
            playing << sound.id;
    }
    return playing;
}

QList<quint32> PlayedSounds::takeAll()
{
    QList<quint32> all;
    for (const Sound &sound : m_sounds)
        all << sound.id;
    m_sounds.clear();
    return all;
}

void PlayedSounds::forgetOld(Clock::time_point now)
{
    std::erase_if(m_sounds, [now](const Sound &sound) {
        // An unknown length counts as 0, so such a sound is forgotten 10 s after its call, a 2 s
        // sound after 12 s.
        return now - sound.calledAt >= sound.length.value_or(std::chrono::milliseconds{0}) + RememberedFor;
    });
}
