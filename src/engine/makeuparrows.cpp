// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/makeuparrows.h"

#include "engine/sequence.h"

void MakeUpArrows::run(Sequence &s) const
{
    SequenceState &st = s.state();
    if (st.in(Phase::Ready))
        s.StartOfEnd();
    if (st.in(Phase::FirstShooting)) {
        if (st.advanceRequested == 1) {
            s.ClosingByAdvance(false);
            return;
        }
        s.ShootingStep(st.stateEntered2, false);
        if (st.shootSeconds == -1)
            s.ClosingStep(false);
    }
    if (st.in(Phase::FirstPreparation)) {
        s.FirstPreparation();
        if (st.advanceRequested == 1) {
            // The shooting begins at the next tick, with its beep and green lamp.
            st.advanceRequested = 0;
            st.enter(Phase::FirstShooting);
        }
    }
}
