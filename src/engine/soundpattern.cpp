// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/soundpattern.h"

namespace {

constexpr const char *Beep = "beep.wav";
constexpr const char *PauseSound = "beep1.wav";
constexpr const char *Alarm = "alarm.wav";
constexpr quint32 Gap = 500;
// Eight short pips, far quicker than any other pattern: nothing else sounds like it.
constexpr quint32 AlarmGap = 200;

constexpr SoundStep Once[] = {{0, Beep}};
constexpr SoundStep Twice[] = {{0, Beep}, {Gap, Beep}};
// Each wait counts from the step before, so the beeps start 1, 501 and 1001 ms in.
constexpr SoundStep PickUp[] = {{1, Beep}, {Gap, Beep}, {Gap, Beep}};
constexpr SoundStep Pause[] = {{0, PauseSound}};
// Seven gaps of 200 ms follow the immediate first pip, so the last one starts after 1400 ms.
constexpr SoundStep Emergency[] = {{0, Alarm},        {AlarmGap, Alarm}, {AlarmGap, Alarm},
                                   {AlarmGap, Alarm}, {AlarmGap, Alarm}, {AlarmGap, Alarm},
                                   {AlarmGap, Alarm}, {AlarmGap, Alarm}};

} // namespace

// The returned span views a constant array of static lifetime, so a caller may keep it without
// copying.
std::span<const SoundStep> soundPattern(SoundSignal signal)
{
    switch (signal) {
    case SoundSignal::BeepOnce: return Once;
    case SoundSignal::BeepTwice: return Twice;
    case SoundSignal::PickUp: return PickUp;
    case SoundSignal::Pause: return Pause;
    case SoundSignal::Emergency: return Emergency;
    }
    // A value matching no case gets an empty span, which has no steps to play.
    return {};
}

bool playedFromTimer(SoundSignal signal)
{
    return signal == SoundSignal::Emergency;
}
