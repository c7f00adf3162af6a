// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "playedsounds.h"

#include <QByteArray>
#include <QtGlobal>

struct ca_context;

// The connection to the desktop's sound server (PulseAudio, or PipeWire
// through its PulseAudio service), made on first use and made again after
// the server went away. Its calls can block as long as the server takes to
// answer, so only the player's own thread uses it.
class SoundServerLink
{
public:
    SoundServerLink() = default;
    ~SoundServerLink();
    SoundServerLink(const SoundServerLink &) = delete;
    SoundServerLink &operator=(const SoundServerLink &) = delete;

    // Connects unless connected. True when connected.
    bool open();
    bool connected() const { return m_context != nullptr; }
    // Cuts off the sound that by the clock still plays at `calledAt` (the
    // moment the program asked for this one) and starts the file at `path`,
    // or the desktop's alert sound when `path` is empty or cannot be decoded.
    // Nonzero when a sound started.
    qint32 play(const QByteArray &path, PlayedSounds::Clock::time_point calledAt);
    // Cuts off every sound that may still be heard.
    void stop();
    // Drops the connection, stopping the sound.
    void close();

private:
    int attempt(const QByteArray &path, PlayedSounds::Clock::time_point calledAt);
    int start(quint32 id, const QByteArray &path, PlayedSounds::Length *length);

    ca_context *m_context = nullptr;
    PlayedSounds m_played;
};
