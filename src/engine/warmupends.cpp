// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/warmupends.h"

#include "engine/sequence.h"

namespace {

// Next before C and D shoot: the end is abandoned, back to phase 0 and idle.
void abandonByAdvance(Sequence &s)
{
    s.StopSequence();
    s.ShowCentreBanner();
    s.ToggleSwapOrder();
    s.LoadSettings();
    s.state().enter(Phase::Ready);
    s.ShowFirstGroup();
    s.state().running = 0;
}

} // namespace

void WarmupEnds::run(Sequence &s) const
{
    SequenceState &st = s.state();
    // Only the two advances and the close differ from a standard end.
    if (st.in(Phase::Ready))
        s.StartOfEnd();
    if (st.in(Phase::SecondShooting)) {
        if (st.advanceRequested == 1) {
            s.ClosingByAdvance(false); // closed, rotation unchanged
            return;
        }
        s.SecondShooting(false);
    }
    if (st.in(Phase::SecondPreparation)) {
        if (st.advanceRequested == 1) {
            abandonByAdvance(s);
            return;
        }
        s.SecondPreparation();
    }
    if (st.in(Phase::FirstShooting))
        s.FirstShooting();
    if (st.in(Phase::FirstPreparation)) {
        s.FirstPreparation();
        if (st.advanceRequested == 1)
            s.ChangeOver(true); // the first pair's shooting is skipped
    }
}
