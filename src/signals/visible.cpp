// What the audience sees, as one value, and the signal that sends it on change.
#include "mainwindow/frmtimer.h"

#include <QRadioButton>

VisibleScoreboard frmTimer::visible() const
{
    VisibleScoreboard shown = m_shown;
    shown.phase = phase;
    shown.run = runState();
    shown.mode = selectedMode();
    fillNextStage(shown);
    return shown;
}

VisibleScoreboard::Run frmTimer::runState() const
{
    // An end closed by Next leaves `running` set in phase 5; nothing runs then.
    if (running == 0 || phase == 5)
        return VisibleScoreboard::Run::Idle;
    return pauseState == 2 ? VisibleScoreboard::Run::Paused : VisibleScoreboard::Run::Running;
}

VisibleScoreboard::Mode frmTimer::selectedMode() const
{
    if (OptCalentamiento->isChecked())
        return VisibleScoreboard::Mode::Warmup;
    if (OptSinTurnos->isChecked())
        return VisibleScoreboard::Mode::Single;
    if (OptTurnoCD->isChecked())
        return VisibleScoreboard::Mode::EndsCD;
    return VisibleScoreboard::Mode::EndsAB;
}

void frmTimer::fillNextStage(VisibleScoreboard &shown) const
{
    using Stage = VisibleScoreboard::Stage;
    const auto pair = [](bool ab) { return ab ? QStringLiteral("AB") : QStringLiteral("CD"); };
    const bool single = shown.mode == VisibleScoreboard::Mode::Single;
    Stage next = Stage::Preparation;
    bool ab = firstPairAb();
    if (shown.run != VisibleScoreboard::Run::Idle) {
        // The tick that ends a stage already sets the next phase; until that
        // phase's own first tick has run (its entry flag), its stage is still next.
        switch (phase) {
        case 1: next = Stage::Shooting; break;
        case 2:
            if (stateEntered2 == 0) {
                next = Stage::Shooting;
                break;
            }
            next = single ? Stage::EndOver : Stage::Preparation;
            ab = single || secondPairAb();
            break;
        case 3:
            next = stateEntered3 == 0 ? Stage::Preparation : Stage::Shooting;
            ab = secondPairAb();
            break;
        case 4:
            next = stateEntered4 == 0 ? Stage::Shooting : Stage::EndOver;
            ab = secondPairAb();
            break;
        default: break;
        }
    }
    shown.next = next;
    shown.nextLetters = pair(ab);
}

void frmTimer::scheduleVisibleRefresh()
{
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    QMetaObject::invokeMethod(this, &frmTimer::refreshVisible, Qt::QueuedConnection);
}

void frmTimer::refreshVisible()
{
    m_refreshPending = false;
    if (m_unloaded)
        return;
    const VisibleScoreboard shown = visible();
    if (m_lastSent == shown)
        return;
    m_lastSent = shown;
    emit visibleChanged(shown);
}
