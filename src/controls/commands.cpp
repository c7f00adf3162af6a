// The operator's footer commands and the resets they share with the sequences.
#include "mainwindow/frmtimer.h"

#include "mainwindow/toolkit/framecontrol.h"
#include "mainwindow/toolkit/imagecontrol.h"
#include "mainwindow/toolkit/shapecontrol.h"

void frmTimer::onCmdStartClick()
{
    // With the panel open, Start applies it first; a refused time stops it all.
    if (!FraDatos->isHidden() && !ValidatePanel())
        return;
    HideCentreBanner();
    ImgBanner->show();
    if (!FraDatos->isHidden()) {
        ApplySettings();
        FraDatos->hide();
    }
    // A Finish whose reset never ran leaves the counts where the stopped end
    // left them; start from the configured times instead.
    if (stopRequested == 1)
        ReloadTimes();
    running = 1;
    stopRequested = 0;
    pauseState = 0;
    stateEntered1 = stateEntered2 = stateEntered3 = stateEntered4 = 0;
    phase = 0;
    // A Next left over from the last end must not skip this one's first pair.
    advanceRequested = 0;
    showRunningSet();
}

void frmTimer::onCmdPauseClick()
{
    if (pauseState == 0) {
        // Remember the lit lamp; the next tick shows red and plays the pause sound.
        if (!Shpverde->isHidden())
            savedLight = Green;
        if (!Shpamarillo->isHidden())
            savedLight = Yellow;
        if (!Shprojo->isHidden())
            savedLight = Red;
        pauseState = 1;
        return;
    }
    SetLight(savedLight);
    pauseState = 0;
    BeepOnce();
}

void frmTimer::onCmdStopClick()
{
    stopRequested = 1;
    running = 0;
    advanceRequested = 0;
    pauseState = 0;
    showIdleSet();
    ShowCentreBanner();
}

void frmTimer::onCmdAvanceClick()
{
    advanceRequested = 1;
    stopRequested = 0;
    pauseState = 0;
}

void frmTimer::onCmdRecogerClick()
{
    sonidofinal();
}

void frmTimer::StopSequence()
{
    BeepOnce();
    SetLight(Red);
    LoadSettings();
    ShowCountdown(shootSeconds, Red);
    stateEntered1 = stateEntered2 = stateEntered3 = stateEntered4 = 0;
    stopRequested = 0;
    advanceRequested = 0;
    pauseState = 0;
    showIdleSet();
}

void frmTimer::LoadSettings()
{
    ReloadTimes();
    // The shooting text as a whole number; any text that is not one shows the
    // value just read instead.
    ShowNumber(shootSeconds);
    showIdleSet();
}

void frmTimer::showIdleSet()
{
    const bool changed = CmdStart->isHidden();
    CmdStop->hide();
    CmdAvance->hide();
    CmdPause->hide();
    CmdStart->show();
    CmdRecoger->show();
    if (changed)
        emit commandsChanged();
}

void frmTimer::showRunningSet()
{
    const bool changed = !CmdStart->isHidden();
    CmdStop->show();
    CmdStart->hide();
    CmdRecoger->hide();
    CmdAvance->show();
    CmdPause->show();
    if (changed)
        emit commandsChanged();
}
