// SPDX-License-Identifier: GPL-3.0-or-later
// The steps every kind of end is built from, and the letters of the pair on the line.
#include "engine/sequence.h"

#include "engine/endkind.h"
#include "engine/sequencehost.h"

#include <limits>

namespace {

// Counts go down by one a tick and stop at the bottom of their 16 bits.
qint16 lowered(qint16 count)
{
    return count == std::numeric_limits<qint16>::min() ? count : qint16(count - 1);
}

} // namespace

void Sequence::StartOfEnd()
{
    m_state.enter(Phase::FirstPreparation);
    ShowFirstGroup();
    BeepTwice();
    SetLight(Yellow);
}

// The count is shown before it is lowered, so from 10 the ticks show 10 down to 1, and the tick
// that shows 1 already enters the next phase. The test is for exactly 0, so the count has to start
// at 1 or more.
void Sequence::PreparationStep(Phase next)
{
    ShowCountdown(m_state.prepSeconds, Yellow);
    m_state.prepSeconds = lowered(m_state.prepSeconds);
    if (m_state.prepSeconds == 0)
        m_state.enter(next);
}

// The count is shown first and lowered after: with 120 seconds and a warning at 30, 120 to 31
// appear in green and 30 to 0 in yellow. The tick that shows 0 leaves -1, which the callers take
// as the end of the shooting.
void Sequence::ShootingStep(qint16 &entered, bool relightGreen)
{
    if (m_state.shootSeconds > m_state.warnSeconds) {
        ShowCountdown(m_state.shootSeconds, Green);
        if (relightGreen)
            SetLight(Green);
    } else {
        SetLight(Yellow);
        ShowCountdown(m_state.shootSeconds, Yellow);
    }
    m_state.shootSeconds = lowered(m_state.shootSeconds);
    // This comes after the colour choice, so the first tick ends on the green lamp even when the
    // count starts within the warning time and its number is yellow.
    if (entered == 0) {
        entered = 1;
        BeepOnce();
        SetLight(Green);
    }
}

void Sequence::ChangeOver(bool byAdvance)
{
    SetLight(Red);
    SetNumberColor(Yellow);
    if (!byAdvance)
        BeepOnce();
    m_state.enter(Phase::SecondPreparation);
    ReloadTimes();
    if (byAdvance)
        ShowCountdown(m_state.prepSeconds, Yellow);
    // Cleared on both paths, so when the time runs out on a tick that also holds a request, the
    // second test in FirstShooting fails and the change happens once.
    m_state.advanceRequested = 0;
}

void Sequence::ClosingStep(bool toggleSwap)
{
    m_state.shootSeconds = 0;
    SetLight(Red);
    ShowCountdown(0, Red);
    // The red 0 may reach the screen here, and a click may land mid-tick.
    if (!letPendingEventsRun())
        return;
    m_state.enter(Phase::EndOver);
    ShowCentreBanner();
    BeepOnce();
    if (toggleSwap)
        ToggleSwapOrder();
    LoadSettings();
    m_state.running = 0;
}

void Sequence::ClosingByAdvance(bool toggleSwap)
{
    StopSequence();
    m_state.enter(Phase::EndOver);
    ShowCentreBanner();
    if (toggleSwap)
        ToggleSwapOrder();
    LoadSettings();
}

void Sequence::FirstPreparation()
{
    if (m_state.stateEntered1 == 0) {
        m_state.stateEntered1 = 1;
        SetLight(Yellow);
    }
    PreparationStep(Phase::FirstShooting);
}

void Sequence::FirstShooting()
{
    ShootingStep(m_state.stateEntered2, false);
    if (m_state.shootSeconds == -1)
        ChangeOver(false);
    if (m_state.advanceRequested == 1)
        ChangeOver(true);
}

void Sequence::SecondPreparation()
{
    // The flag limits the letters, lamp and beeps to the stage's first tick; counting() reads it
    // too, to tell whether that tick has run.
    if (m_state.stateEntered3 == 0) {
        m_state.stateEntered3 = 1;
        ShowSecondGroup();
        SetLight(Yellow);
        BeepTwice();
    }
    PreparationStep(Phase::SecondShooting);
}

void Sequence::SecondShooting(bool toggleSwap)
{
    ShootingStep(m_state.stateEntered4, false);
    if (m_state.shootSeconds == -1)
        ClosingStep(toggleSwap);
}

void Sequence::ToggleSwapOrder()
{
    m_state.swapOrder = m_state.swapOrder == 0 ? 1 : 0;
}

bool Sequence::letPendingEventsRun()
{
    m_hostGone = !m_host.letPendingEventsRun();
    return !m_hostGone;
}

void Sequence::ShowFirstGroup()
{
    ShowLetters(endKind().firstPairAb(m_state.swapOrder));
}

void Sequence::ShowSecondGroup()
{
    ShowLetters(endKind().secondPairAb(m_state.swapOrder));
}
