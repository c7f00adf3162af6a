// "Without ends": one group, one preparation and one shooting period; Next
// starts the end again by itself.
#include "mainwindow/frmtimer.h"

void frmTimer::RunSingle()
{
    if (phase == 0)
        StartOfEnd();
    if (phase == 2) {
        if (advanceRequested == 1) {
            RestartByAdvance();
            return;
        }
        ShootingStep(stateEntered2, true); // green relit at every green tick
        if (shootSeconds == -1)
            ClosingStep(false);
    }
    if (phase == 1) {
        FirstPreparation();
        if (advanceRequested == 1)
            RestartByAdvance();
    }
}

void frmTimer::RestartByAdvance()
{
    // Nothing shows until the next tick begins the new end.
    advanceRequested = 0;
    stateEntered1 = 0;
    stateEntered2 = 0;
    phase = 0;
    ReloadTimes();
}
