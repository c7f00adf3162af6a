// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/visiblescoreboard.h"

#include <span>

// One step of a beep pattern: wait (blocking, 0 for none), then start the file.
struct SoundStep
{
    quint32 waitMs;
    const char *file;
};

// The steps of a sound signal, in order.
std::span<const SoundStep> soundPattern(SoundSignal signal);
// Whether a signal's waits are kept by a timer instead of blocking: the
// emergency's series must not hold the thread while the hall is stopped.
bool playedFromTimer(SoundSignal signal);
