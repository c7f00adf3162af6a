// The operator's commands by name, and the one entry that performs them.
#include "command.h"

#include "mainwindow/frmtimer.h"
#include "mainwindow/toolkit/framecontrol.h"
#include "mainwindow/toolkit/imagecontrol.h"

#include <QApplication>

QLatin1StringView commandName(Command command)
{
    switch (command) {
    case Command::Start:
        return QLatin1StringView("start");
    case Command::Pause:
        return QLatin1StringView("pause");
    case Command::Next:
        return QLatin1StringView("next");
    case Command::Finish:
        return QLatin1StringView("finish");
    case Command::PickUp:
        return QLatin1StringView("pickup");
    case Command::Config:
        return QLatin1StringView("config");
    case Command::Quit:
        return QLatin1StringView("quit");
    }
    return {};
}

std::optional<Command> commandFromName(QAnyStringView name)
{
    for (Command command : allCommands) {
        if (QAnyStringView::compare(name, commandName(command), Qt::CaseInsensitive) == 0)
            return command;
    }
    return std::nullopt;
}

bool frmTimer::isAvailable(Command command) const
{
    // The terms window keeps all input until it is answered.
    if (m_unloaded || QApplication::activeModalWidget())
        return false;
    switch (command) {
    case Command::Start:
        return !CmdStart->isHidden();
    case Command::Pause:
        return !CmdPause->isHidden();
    case Command::Next:
        return !CmdAvance->isHidden();
    case Command::Finish:
        return !CmdStop->isHidden();
    case Command::PickUp:
        return !CmdRecoger->isHidden();
    case Command::Config:
        // The cog is offered during an end too, but opening the panel then
        // finishes the end: only its own click may do that (onCogClick).
        return !CmdStart->isHidden();
    case Command::Quit:
        return !Imgcerrar->isHidden();
    }
    return false;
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
    }
    return true;
}

void frmTimer::onCogClick()
{
    // A click on the cog during an end finishes it and opens the panel.
    if (!CmdStop->isHidden())
        perform(Command::Finish);
    perform(Command::Config);
}
