// SPDX-License-Identifier: GPL-3.0-or-later
// The sequence's commands, settings and the resets they share with the kinds of end.
#include "engine/sequence.h"

#include "engine/endkind.h"
#include "engine/matchends.h"
#include "engine/parseseconds.h"
#include "engine/sequencehost.h"

Sequence::Sequence(SequenceHost &host, QObject *parent)
    : QObject(parent)
    , m_host(host)
{
}

Sequence::~Sequence() = default;

const EndKind &Sequence::endKind() const
{
    static const MatchEnds matchEnds;
    if (m_makeUp)
        return *m_makeUp;
    if (m_match)
        return matchEnds;
    return endKindOf(m_settings.mode);
}

void Sequence::setSettings(const SequenceSettings &settings)
{
    if (settings == m_settings)
        return;
    const bool modeChanged = settings.mode != m_settings.mode;
    m_settings = settings;
    // The mode is part of what the audience is told comes next.
    if (modeChanged)
        scheduleVisibleRefresh();
    emit settingsChanged(m_settings);
}

void Sequence::becomeIdle()
{
    m_state = SequenceState{};
    offer(CommandSet::Idle);
    ReloadTimes();
    SetLight(Red);
    ShowCountdown(m_state.shootSeconds, Red);
}

bool Sequence::isOffered(Command command) const
{
    switch (command) {
    case Command::Start:
    case Command::PickUp:
    case Command::Config:
        return m_offered == CommandSet::Idle;
    case Command::Pause:
    case Command::Next:
        return m_offered == CommandSet::Running;
    case Command::Finish:
    case Command::Emergency:
        // A stopped hall may still be given up.
        return m_offered != CommandSet::Idle;
    case Command::Quit:
        return true;
    }
    return false;
}

bool Sequence::perform(Command command)
{
    if (!isOffered(command))
        return false;
    switch (command) {
    case Command::Start: start(); return true;
    case Command::Pause: pause(); return true;
    case Command::Next: next(); return true;
    case Command::Finish: finish(); return true;
    case Command::PickUp: pickUp(); return true;
    case Command::Emergency: emergency(); return true;
    case Command::Config:
    case Command::Quit:
        break;
    }
    return false;
}

void Sequence::start()
{
    m_makeUp.reset();
    // After the last end of a session, Start begins a new one.
    if (m_session.isOver())
        newSession();
    startRun();
}

void Sequence::startRun()
{
    HideCentreBanner();
    // A Finish whose reset never ran leaves the counts where the stopped end
    // left them; start from the configured times instead.
    if (m_state.stopRequested == 1)
        ReloadTimes();
    m_state.running = 1;
    m_state.stopRequested = 0;
    m_state.pauseState = 0;
    m_state.clearEntered();
    m_state.enter(Phase::Ready);
    // A Next left over from the last end must not skip this one's first pair.
    m_state.advanceRequested = 0;
    offer(CommandSet::Running);
    showSession();
}

void Sequence::pause()
{
    if (m_state.pauseState == 0) {
        // Remember the lit lamp; the next tick shows red and plays the pause sound.
        m_state.savedLight = m_shown.lamp;
        m_state.pauseState = 1;
        return;
    }
    SetLight(m_state.savedLight);
    m_state.pauseState = 0;
    BeepOnce();
}

void Sequence::next()
{
    if (m_match) {
        switchMatchTurn();
        return;
    }
    m_state.advanceRequested = 1;
    m_state.stopRequested = 0;
    m_state.pauseState = 0;
}

void Sequence::finish()
{
    if (m_match) {
        finishMatchEnd();
        return;
    }
    m_state.stopRequested = 1;
    m_state.running = 0;
    m_state.advanceRequested = 0;
    m_state.pauseState = 0;
    offer(CommandSet::Idle);
    ShowCentreBanner();
    // Finish closes the end: it counts, and a make-up is done.
    noteEndClosed();
    m_makeUp.reset();
    showSession();
}

void Sequence::pickUp()
{
    sonidofinal();
}

void Sequence::warmupChosen()
{
    m_state.swapOrder = 0;
}

void Sequence::ApplySettings()
{
    SetLight(Red);
    LoadSettings();
    ShowCountdown(m_state.shootSeconds, Red);
    m_state.clearEntered();
    m_state.stopRequested = 0;
    m_state.pauseState = 0;
    m_state.enter(Phase::Ready);
    // The start-with pair, whatever the rotation.
    ShowLetters(endKind().firstPairAb(0));
    if (m_match)
        showMatch();
}

void Sequence::StopSequence()
{
    BeepOnce();
    SetLight(Red);
    LoadSettings();
    ShowCountdown(m_state.shootSeconds, Red);
    m_state.clearEntered();
    m_state.stopRequested = 0;
    m_state.advanceRequested = 0;
    m_state.pauseState = 0;
    offer(CommandSet::Idle);
}

void Sequence::LoadSettings()
{
    ReloadTimes();
    // The shooting text as a whole number; any text that is not one shows the
    // value just read instead.
    ShowNumber(m_state.shootSeconds);
    offer(CommandSet::Idle);
}

void Sequence::ReloadTimes()
{
    // A text whose value does not fit keeps the time it had.
    m_state.shootSeconds = ParseSeconds(m_settings.shoot).value_or(m_state.shootSeconds);
    m_state.warnSeconds = ParseSeconds(m_settings.warn).value_or(m_state.warnSeconds);
    m_state.prepSeconds = ParseSeconds(m_settings.prep).value_or(m_state.prepSeconds);
}

void Sequence::offer(CommandSet set)
{
    if (m_offered == set)
        return;
    if (set == CommandSet::Idle)
        dropEmergency();
    m_offered = set;
    emit offeredChanged();
}
