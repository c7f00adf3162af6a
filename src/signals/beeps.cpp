// SPDX-License-Identifier: GPL-3.0-or-later
// The sound signals' patterns, played through the platform's two calls. Each
// play returns at once; only the waits between them block, except for the
// emergency's series, which a timer keeps.
#include "mainwindow/frmtimer.h"

#include "engine/soundpattern.h"
#include "signals/module1.h"
#include "signals/soundseries.h"

void frmTimer::playSound(SoundSignal signal)
{
    if (playedFromTimer(signal)) {
        if (!m_series)
            m_series = new SoundSeries(this);
        m_series->play(soundPattern(signal));
        return;
    }
    // Any other signal ends the series: the resume's beep is heard alone.
    if (m_series)
        m_series->stop();
    for (const SoundStep &step : soundPattern(signal)) {
        if (step.waitMs > 0)
            Module1::Sleep(step.waitMs);
        // Nothing is reported if a sound cannot be played.
        Module1::sndPlaySoundA(step.file, Module1::SND_ASYNC);
    }
}
