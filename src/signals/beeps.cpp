// The beep patterns. Each play returns at once; only the gaps block.
#include "mainwindow/frmtimer.h"

#include "signals/module1.h"

namespace {

constexpr const char *Beep = "beep.wav";
constexpr const char *PauseSound = "beep1.wav";
constexpr quint32 BeepGapMs = 500;

void play(const char *name)
{
    // Nothing is reported if a sound cannot be played.
    Module1::sndPlaySoundA(name, Module1::SND_ASYNC);
}

} // namespace

void frmTimer::BeepOnce()
{
    emit soundSignalled(SoundSignal::BeepOnce);
    play(Beep);
}

void frmTimer::BeepTwice()
{
    emit soundSignalled(SoundSignal::BeepTwice);
    play(Beep);
    Module1::Sleep(BeepGapMs);
    play(Beep);
}

void frmTimer::sonidofinal()
{
    emit soundSignalled(SoundSignal::PickUp);
    Module1::Sleep(1);
    play(Beep);
    Module1::Sleep(BeepGapMs);
    play(Beep);
    Module1::Sleep(BeepGapMs);
    play(Beep);
}

void frmTimer::PauseSignal()
{
    emit soundSignalled(SoundSignal::Pause);
    play(PauseSound);
}
