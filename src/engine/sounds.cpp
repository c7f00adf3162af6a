// SPDX-License-Identifier: GPL-3.0-or-later
// The sound signals: announced to the observers first, then played by the
// host, which holds the thread for the pattern's waits.
#include "engine/sequence.h"

#include "engine/sequencehost.h"

void Sequence::signalSound(SoundSignal signal)
{
    emit soundSignalled(signal);
    m_host.playSound(signal);
}

void Sequence::BeepOnce()
{
    signalSound(SoundSignal::BeepOnce);
}

void Sequence::BeepTwice()
{
    signalSound(SoundSignal::BeepTwice);
}

void Sequence::sonidofinal()
{
    signalSound(SoundSignal::PickUp);
}

void Sequence::PauseSignal()
{
    signalSound(SoundSignal::Pause);
}
