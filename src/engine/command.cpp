// SPDX-License-Identifier: GPL-3.0-or-later
// The operator's commands by name.
#include "engine/command.h"

// Turns commands into their lower-case names and back. commandFromName walks allCommands and
// compares with what commandName gives, so both directions share one spelling, and a command is
// found by name only if it is listed there.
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
    case Command::Emergency:
        return QLatin1StringView("emergency");
    }
    return {};
}

std::optional<Command> commandFromName(QAnyStringView name)
{
    for (Command command : allCommands) {
        if (QAnyStringView::compare(name, commandName(command), Qt::CaseInsensitive) == 0)
            return command;
    }
    // An empty text ends here too, since no listed command has an empty name.
    return std::nullopt;
}

