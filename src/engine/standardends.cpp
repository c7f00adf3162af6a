// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/standardends.h"

#include "engine/sequence.h"

void StandardEnds::run(Sequence &s) const
{
    SequenceState &st = s.state();
    // Blocks in the order 0, 4, 3, 2, 1: a block that raises the phase does not
    // let the next phase's block run in the same tick, except after phase 0.
    if (st.in(Phase::Ready))
        s.StartOfEnd();
    if (st.in(Phase::SecondShooting)) {
        if (st.advanceRequested == 1) {
            s.ClosingByAdvance(true);
            return;
        }
        s.SecondShooting(true);
    }
    if (st.in(Phase::SecondPreparation)) {
        if (st.advanceRequested == 1) {
            s.ClosingByAdvance(true);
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

bool StandardEnds::firstPairAb(qint32 swapOrder) const
{
    return swapOrder == 0 ? m_startsWithAb : !m_startsWithAb;
}

bool StandardEnds::secondPairAb(qint32 swapOrder) const
{
    return swapOrder == 0 ? !m_startsWithAb : m_startsWithAb;
}
