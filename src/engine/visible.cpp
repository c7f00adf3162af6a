// SPDX-License-Identifier: GPL-3.0-or-later
// The whole value of what the audience sees, and the signal that sends it on change.
#include "engine/sequence.h"

#include "engine/endkind.h"

VisibleScoreboard Sequence::visible() const
{
    VisibleScoreboard shown = m_shown;
    shown.phase = m_state.phase;
    shown.run = runState();
    shown.mode = m_settings.mode;
    fillNextStage(shown);
    return shown;
}

VisibleScoreboard::Run Sequence::runState() const
{
    // An end closed by Next leaves `running` set in phase 5; nothing runs then.
    if (m_state.running == 0 || m_state.in(Phase::EndOver))
        return VisibleScoreboard::Run::Idle;
    return m_state.pauseState == 2 ? VisibleScoreboard::Run::Paused : VisibleScoreboard::Run::Running;
}

void Sequence::fillNextStage(VisibleScoreboard &shown) const
{
    using Stage = VisibleScoreboard::Stage;
    const EndKind &kind = endKind();
    const qint32 swap = m_state.swapOrder;
    Stage next = Stage::Preparation;
    bool ab = kind.firstPairAb(swap);
    if (shown.run != VisibleScoreboard::Run::Idle) {
        // The tick that ends a stage already sets the next phase; until that
        // phase's own first tick has run (its entry flag), its stage is still next.
        switch (Phase(m_state.phase)) {
        case Phase::FirstPreparation: next = Stage::Shooting; break;
        case Phase::FirstShooting:
            if (m_state.stateEntered2 == 0) {
                next = Stage::Shooting;
                break;
            }
            next = kind.hasSecondHalf() ? Stage::Preparation : Stage::EndOver;
            ab = !kind.hasSecondHalf() || kind.secondPairAb(swap);
            break;
        case Phase::SecondPreparation:
            next = m_state.stateEntered3 == 0 ? Stage::Preparation : Stage::Shooting;
            ab = kind.secondPairAb(swap);
            break;
        case Phase::SecondShooting:
            next = m_state.stateEntered4 == 0 ? Stage::Shooting : Stage::EndOver;
            ab = kind.secondPairAb(swap);
            break;
        default: break;
        }
    }
    shown.next = next;
    shown.nextLetters = ab ? QStringLiteral("AB") : QStringLiteral("CD");
}

void Sequence::scheduleVisibleRefresh()
{
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    QMetaObject::invokeMethod(this, &Sequence::refreshVisible, Qt::QueuedConnection);
}

void Sequence::refreshVisible()
{
    m_refreshPending = false;
    if (m_halted)
        return;
    const VisibleScoreboard shown = visible();
    if (m_lastSent == shown)
        return;
    m_lastSent = shown;
    emit visibleChanged(shown);
}
