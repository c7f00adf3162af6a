// SPDX-License-Identifier: GPL-3.0-or-later
// The sequence's part of the one-second tick.
#include "engine/sequence.h"

#include "engine/endkind.h"

void Sequence::tick()
{
    if (m_halted)
        return;
    // The phase and the run state change inside the tick.
    scheduleVisibleRefresh();
    if (!letPendingEventsRun())
        return;
    emit phaseLabelled(m_state.phase);
    if (m_state.stopRequested == 1) {
        StopSequence();
        m_state.enter(Phase::Ready);
    }
    // While the hall is stopped nothing advances, not even a pause's signal.
    if (m_emergency.active)
        return;
    if (m_state.pauseState == 1) {
        m_state.pauseState = 2;
        SetLight(Red);
        PauseSignal();
    }
    // The kind of end is read afresh at every tick.
    if (m_state.pauseState == 0 && m_state.running == 1) {
        noteEndBegins();
        endKind().run(*this);
    }
    // Closed inside the step: nothing more may act.
    if (m_hostGone)
        return;
    afterStep();
}
