// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLatin1StringView>
#include <QAnyStringView>

#include <optional>

// The operator's commands. A footer click, a key, a console button and a remote
// message all end in the window's perform, which acts as the click on the
// command's image would, and only while the sequence offers the command.
enum class Command {
    Start,  // the triangle: starts an end (applies an open panel first); idle set
    Pause,  // the two bars: requests a pause, or continues; running set
    Next,   // the double triangle: skips to the next stage; running set
    Finish, // the red square: finishes the end at the next tick; running set
    PickUp, // the circular arrow: three beeps calling for the arrows; idle set
    Config, // the cog: opens or closes the configuration panel; idle set only
    Quit,   // the grey cross: closes the program; always
    Emergency, // no image: stops the hall at once, and given again resumes; while an end runs
};

// Every command, in the order above.
inline constexpr Command allCommands[] = {Command::Start,  Command::Pause,  Command::Next,
                                          Command::Finish, Command::PickUp, Command::Config,
                                          Command::Quit,   Command::Emergency};

// The command's name in lower case ("start", "pause", "next", "finish",
// "pickup", "config", "quit", "emergency"), for messages and logs.
QLatin1StringView commandName(Command command);
// The command a name gives, whatever its case; none for an unknown name.
std::optional<Command> commandFromName(QAnyStringView name);
