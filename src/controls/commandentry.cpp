// SPDX-License-Identifier: GPL-3.0-or-later
// The one entry that performs the operator's commands in the window.
#include "mainwindow/frmtimer.h"

#include "engine/sequence.h"

#include <QApplication>

bool frmTimer::isAvailable(Command command) const
{
    // The terms window keeps all input until it is answered; a follower's
    // screen takes no commands.
    if (m_unloaded || m_follower || QApplication::activeModalWidget())
        return false;
    // The cog is offered during an end too, but opening the panel then
    // finishes the end: only its own click may do that (onCogClick).
    return m_sequence->isOffered(command);
}

bool frmTimer::perform(Command command)
{
    if (!isAvailable(command))
        return false;
    switch (command) {
    case Command::Start:
        onCmdStartClick();
        break;
    case Command::Pause:
        onCmdPauseClick();
        break;
    case Command::Next:
        onCmdAvanceClick();
        break;
    case Command::Finish:
        onCmdStopClick();
        break;
    case Command::PickUp:
        onCmdRecogerClick();
        break;
    case Command::Config:
        onCmdConfigClick();
        break;
    case Command::Quit:
        onImgcerrarClick();
        break;
    case Command::Emergency:
        onEmergency();
        break;
    }
    return true;
}

void frmTimer::onCogClick()
{
    // A click on the cog during an end finishes it and opens the panel.
    if (m_sequence->offered() == Sequence::CommandSet::Running)
        perform(Command::Finish);
    perform(Command::Config);
}
