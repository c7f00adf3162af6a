// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QtGlobal>

#include <chrono>
#include <deque>
#include <optional>

// The sounds started on the sound server, each with the moment its play was
// called and its length, so that a new sound cuts off only a sound that by
// the clock still plays. A slow sound path (an idle sink, Bluetooth, HDMI, a
// device waking up) may hold a sound for seconds before it is heard: one
// whose length has passed since its call is over as far as the program can
// tell, and is left to be heard whole.
class PlayedSounds
{
public:
    using Clock = std::chrono::steady_clock;
    using Length = std::optional<std::chrono::milliseconds>; // nullopt: not known

    // How long past its length a sound is remembered: longer than any sound path holds one.
    static constexpr std::chrono::seconds RememberedFor{10};

    // A fresh id for the next sound; never 0.
    quint32 nextId();
    // Notes that sound `id`, played by a call at `calledAt`, has started.
    void started(quint32 id, Clock::time_point calledAt, Length length);
    // The sounds a new sound called at `now` cuts off: those still within
    // their length, and those of unknown length.
    QList<quint32> playingAt(Clock::time_point now);
    // Every sound that may still be heard, for a stop; then forgets them.
    QList<quint32> takeAll();

private:
    struct Sound
    {
        quint32 id;
        Clock::time_point calledAt;
        Length length;
    };

    void forgetOld(Clock::time_point now);

    std::deque<Sound> m_sounds;
    quint32 m_lastId = 0;
};
