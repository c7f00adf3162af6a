// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

// The program's two calls into the platform for sound and waiting, with the
// behaviour the beep patterns rely on: a play starts the named WAV file without
// waiting for it, cuts off any sound still playing, and falls back to the
// desktop's alert sound when the file cannot be played; a sleep blocks the
// calling thread. Both go through a replaceable backend so tests can record
// them against a virtual clock.
namespace Module1 {

inline constexpr quint32 SND_ASYNC = 0x0001;

// Starts playing `name` (a bare file name or a path). Nonzero when a sound was started.
qint32 sndPlaySoundA(const char *name, quint32 flags);

// Blocks the calling thread for `milliseconds`.
void Sleep(quint32 milliseconds);

class Backend
{
public:
    virtual ~Backend() = default;
    virtual qint32 play(const char *name, quint32 flags) = 0;
    virtual void sleep(quint32 milliseconds) = 0;
};

// Routes both calls to `backend` (not owned); nullptr restores the real one.
// Returns the backend that was in use.
Backend *setBackend(Backend *backend);

// A backend that takes both calls over for as long as it exists, then hands
// them back to the one it replaced.
class InstalledBackend : public Backend
{
public:
    InstalledBackend() : m_previous(setBackend(this)) {}
    ~InstalledBackend() override { setBackend(m_previous); }
    InstalledBackend(const InstalledBackend &) = delete;
    InstalledBackend &operator=(const InstalledBackend &) = delete;

private:
    Backend *m_previous;
};

} // namespace Module1
