// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/soundpattern.h"

namespace {

constexpr const char *Beep = "beep.wav";
constexpr const char *PauseSound = "beep1.wav";
constexpr quint32 Gap = 500;

constexpr SoundStep Once[] = {{0, Beep}};
constexpr SoundStep Twice[] = {{0, Beep}, {Gap, Beep}};
constexpr SoundStep PickUp[] = {{1, Beep}, {Gap, Beep}, {Gap, Beep}};
constexpr SoundStep Pause[] = {{0, PauseSound}};

} // namespace

std::span<const SoundStep> soundPattern(SoundSignal signal)
{
    switch (signal) {
    case SoundSignal::BeepOnce: return Once;
    case SoundSignal::BeepTwice: return Twice;
    case SoundSignal::PickUp: return PickUp;
    case SoundSignal::Pause: return Pause;
    }
    return {};
}
