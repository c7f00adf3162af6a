// SPDX-License-Identifier: GPL-3.0-or-later
// The emergency stop: the hall stops at once, whatever stage runs, and goes on
// with the same stage from the time left when the operator says so.
#include "engine/sequence.h"

#include "engine/sequencesettings.h"

void Sequence::emergency()
{
    if (m_emergency.active)
        resumeFromEmergency();
    else
        stopForEmergency();
}

void Sequence::stopForEmergency()
{
    m_emergency = {true, m_shown.lamp, m_shown.numberColor};
    // Both of a match's clocks freeze.
    if (m_match)
        m_match->hold();
    // The hall goes on with the stage it stopped in, not the one a Next asked for.
    m_state.advanceRequested = 0;
    offer(CommandSet::Emergency);
    // The alarm first: it does not wait, and the screen's first STOP takes a moment to lay out.
    signalSound(SoundSignal::Emergency);
    SetLight(Red);
    SetNumberColor(Red);
    ShowEmergency(true);
}

void Sequence::resumeFromEmergency()
{
    m_emergency.active = false;
    if (m_match)
        m_match->release();
    offer(CommandSet::Running);
    ShowEmergency(false);
    // A pause that held before the stop holds again: its lamp stays red.
    SetLight(m_emergency.lamp);
    SetNumberColor(m_emergency.colour);
    BeepOnce();
}

void Sequence::dropEmergency()
{
    if (!m_emergency.active)
        return;
    m_emergency.active = false;
    ShowEmergency(false);
}

EmergencyStop::Counting Sequence::counting() const
{
    using Counting = EmergencyStop::Counting;
    // A stage whose last second has been shown has set the next phase, whose
    // own first tick has not run yet (its entry flag): the count is still the stage's.
    switch (Phase(m_state.phase)) {
    case Phase::FirstPreparation: return Counting::Preparation;
    case Phase::FirstShooting: return m_state.stateEntered2 ? Counting::Shooting : Counting::Preparation;
    case Phase::SecondPreparation: return m_state.stateEntered3 ? Counting::Preparation : Counting::None;
    case Phase::SecondShooting: return m_state.stateEntered4 ? Counting::Shooting : Counting::Preparation;
    default: return Counting::None;
    }
}

std::optional<qint16> Sequence::timeLeft() const
{
    if (!m_emergency.active)
        return std::nullopt;
    if (m_match)
        return m_match->runningCount();
    // Each step lowers its count right after showing it.
    switch (counting()) {
    case EmergencyStop::Counting::Preparation: return qint16(m_state.prepSeconds + 1);
    case EmergencyStop::Counting::Shooting: return qint16(m_state.shootSeconds + 1);
    case EmergencyStop::Counting::None: break;
    }
    return std::nullopt;
}

bool Sequence::setTimeLeft(qint16 seconds)
{
    if (m_match) {
        // The count that ran goes on from `seconds`, in the lamp's colour it had.
        if (!m_emergency.active || !m_match->setTimeLeft(seconds))
            return false;
        showMatch();
        return true;
    }
    const EmergencyStop::Counting count = counting();
    if (!timeLeft() || seconds < 1 || seconds > LongestShownTime)
        return false;
    const bool second = m_state.phase >= qint16(Phase::SecondPreparation);
    LightColor colour = Yellow;
    if (count == EmergencyStop::Counting::Preparation) {
        // As if the preparation step had just shown `seconds`.
        m_state.prepSeconds = qint16(seconds - 1);
        const Phase preparation = second ? Phase::SecondPreparation : Phase::FirstPreparation;
        const Phase shooting = second ? Phase::SecondShooting : Phase::FirstShooting;
        m_state.enter(m_state.prepSeconds == 0 ? shooting : preparation);
    } else {
        m_state.shootSeconds = qint16(seconds - 1);
        colour = seconds > m_state.warnSeconds ? Green : Yellow;
    }
    // The lamp and colour the stage shows at that count, once resumed.
    m_emergency.colour = colour;
    if (m_state.pauseState != 0)
        m_state.savedLight = colour;
    if (m_state.pauseState != 2)
        m_emergency.lamp = colour;
    ShowNumber(seconds);
    return true;
}
