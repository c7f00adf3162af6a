// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/singlegroup.h"

#include "engine/sequence.h"

namespace {

// Back to phase 0, still running; nothing shows until the next tick begins the new end.
void restartByAdvance(Sequence &s)
{
    SequenceState &st = s.state();
    st.advanceRequested = 0;
    st.stateEntered1 = 0;
    st.stateEntered2 = 0;
    st.enter(Phase::Ready);
    s.ReloadTimes();
}

} // namespace

void SingleGroup::run(Sequence &s) const
{
    SequenceState &st = s.state();
    if (st.in(Phase::Ready))
        s.StartOfEnd();
    if (st.in(Phase::FirstShooting)) {
        if (st.advanceRequested == 1) {
            restartByAdvance(s);
            return;
        }
        s.ShootingStep(st.stateEntered2, true); // green relit at every green tick
        if (st.shootSeconds == -1)
            s.ClosingStep(false);
    }
    if (st.in(Phase::FirstPreparation)) {
        s.FirstPreparation();
        if (st.advanceRequested == 1)
            restartByAdvance(s);
    }
}
