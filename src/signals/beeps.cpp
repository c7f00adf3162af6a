// SPDX-License-Identifier: GPL-3.0-or-later
// The sound signals' patterns, played through the platform's two calls. Each
// play returns at once; only the waits between them block.
#include "mainwindow/frmtimer.h"

#include "engine/soundpattern.h"
#include "signals/module1.h"

void frmTimer::playSound(SoundSignal signal)
{
    for (const SoundStep &step : soundPattern(signal)) {
        if (step.waitMs > 0)
            Module1::Sleep(step.waitMs);
        // Nothing is reported if a sound cannot be played.
        Module1::sndPlaySoundA(step.file, Module1::SND_ASYNC);
    }
}
