// Standard ends: two pairs, the pair that starts alternating from end to end.
#include "mainwindow/frmtimer.h"

void frmTimer::RunEnds()
{
    // Blocks in the order 0, 4, 3, 2, 1: a block that raises the phase does not
    // let the next phase's block run in the same tick, except after phase 0.
    if (phase == 0)
        StartOfEnd();
    if (phase == 4) {
        if (advanceRequested == 1) {
            ClosingByAdvance(true);
            return;
        }
        SecondShooting(true);
    }
    if (phase == 3) {
        if (advanceRequested == 1) {
            ClosingByAdvance(true);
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
