// The steps every mode is built from, and the letters of the pair on the line.
#include "mainwindow/frmtimer.h"

#include <QRadioButton>

#include <limits>

namespace {

// Counts go down by one a tick and stop at the bottom of their 16 bits.
qint16 lowered(qint16 count)
{
    return count == std::numeric_limits<qint16>::min() ? count : qint16(count - 1);
}

} // namespace

void frmTimer::StartOfEnd()
{
    phase = 1;
    ShowFirstGroup();
    BeepTwice();
    SetLight(Yellow);
}

void frmTimer::PreparationStep(qint16 nextPhase)
{
    ShowCountdown(prepSeconds, Yellow);
    prepSeconds = lowered(prepSeconds);
    if (prepSeconds == 0)
        phase = nextPhase;
}

void frmTimer::ShootingStep(qint16 &entered, bool relightGreen)
{
    if (shootSeconds > warnSeconds) {
        ShowCountdown(shootSeconds, Green);
        if (relightGreen)
            SetLight(Green);
    } else {
        SetLight(Yellow);
        ShowCountdown(shootSeconds, Yellow);
    }
    shootSeconds = lowered(shootSeconds);
    if (entered == 0) {
        entered = 1;
        BeepOnce();
        SetLight(Green);
    }
}

void frmTimer::ChangeOver(bool byAdvance)
{
    SetLight(Red);
    SetNumberColor(Yellow);
    if (!byAdvance)
        BeepOnce();
    phase = 3;
    ReloadTimes();
    if (byAdvance)
        ShowCountdown(prepSeconds, Yellow);
    advanceRequested = 0;
}

void frmTimer::ClosingStep(bool toggleSwap)
{
    shootSeconds = 0;
    SetLight(Red);
    ShowCountdown(0, Red);
    if (!letPendingEventsRun())
        return;
    phase = 5;
    ShowCentreBanner();
    BeepOnce();
    if (toggleSwap)
        ToggleSwapOrder();
    LoadSettings();
    running = 0;
}

void frmTimer::ClosingByAdvance(bool toggleSwap)
{
    StopSequence();
    phase = 5;
    ShowCentreBanner();
    if (toggleSwap)
        ToggleSwapOrder();
    LoadSettings();
}

void frmTimer::FirstPreparation()
{
    if (stateEntered1 == 0) {
        stateEntered1 = 1;
        SetLight(Yellow);
    }
    PreparationStep(2);
}

void frmTimer::FirstShooting()
{
    ShootingStep(stateEntered2, false);
    if (shootSeconds == -1)
        ChangeOver(false);
    if (advanceRequested == 1)
        ChangeOver(true);
}

void frmTimer::SecondPreparation()
{
    if (stateEntered3 == 0) {
        stateEntered3 = 1;
        ShowSecondGroup();
        SetLight(Yellow);
        BeepTwice();
    }
    PreparationStep(4);
}

void frmTimer::SecondShooting(bool toggleSwap)
{
    ShootingStep(stateEntered4, false);
    if (shootSeconds == -1)
        ClosingStep(toggleSwap);
}

void frmTimer::ToggleSwapOrder()
{
    swapOrder = swapOrder == 0 ? 1 : 0;
}

void frmTimer::ShowFirstGroup()
{
    ShowLetters(firstPairAb());
}

void frmTimer::ShowSecondGroup()
{
    ShowLetters(secondPairAb());
}

bool frmTimer::firstPairAb() const
{
    if (OptSinTurnos->isChecked() || OptCalentamiento->isChecked())
        return true;
    const bool startWithAb = OptTurnoAb->isChecked();
    return swapOrder == 0 ? startWithAb : !startWithAb;
}

bool frmTimer::secondPairAb() const
{
    if (OptCalentamiento->isChecked())
        return false;
    const bool startWithAb = OptTurnoAb->isChecked();
    return swapOrder == 0 ? !startWithAb : startWithAb;
}
