// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/command.h"

#include <QList>
#include <QString>
#include <Qt>

#include <optional>

// What a key does on the scoreboard while the panel is hidden.
struct KeyAction
{
    bool help = false; // shows or hides the key legend
    std::optional<Command> command;

    bool operator==(const KeyAction &) const = default;
};

// The action of a key with its modifiers: a command, the legend, or nothing.
// Shift and the keypad change nothing; Ctrl, Alt or Meta give nothing but Ctrl+Q.
KeyAction keyAction(int key, Qt::KeyboardModifiers modifiers);

// One line of the key table: what it does and the keys, as the legend shows them.
struct KeyTableRow
{
    QString what;
    QString keys;
};
// The key table in the order of the footer, help last.
QList<KeyTableRow> keyTable();
