// Warm-up ends: fixed letters (A B, then C D) and the rotation left alone.
#include "mainwindow/frmtimer.h"

#include "mainwindow/toolkit/imagecontrol.h"

void frmTimer::RunWarmup()
{
    // The standard end's blocks; only the two advances and the close differ.
    if (phase == 0)
        StartOfEnd();
    if (phase == 4) {
        if (advanceRequested == 1) {
            ClosingByAdvance(false); // closed, rotation unchanged
            return;
        }
        SecondShooting(false);
    }
    if (phase == 3) {
        if (advanceRequested == 1) {
            // Abandoned before C and D shoot: back to phase 0, idle.
            StopSequence();
            ShowCentreBanner();
            ToggleSwapOrder();
            LoadSettings();
            phase = 0;
            ShowFirstGroup();
            running = 0;
            return;
        }
        SecondPreparation();
    }
    if (phase == 2)
        FirstShooting();
    if (phase == 1) {
        FirstPreparation();
        if (advanceRequested == 1)
            ChangeOver(true); // the first pair's shooting is skipped
    }
}
