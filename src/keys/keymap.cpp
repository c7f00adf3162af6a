// SPDX-License-Identifier: GPL-3.0-or-later
// The scoreboard's keys: letters for a keyboard, and the keys a presenter's
// remote sends (Page Down, Page Up, F5 and Shift+F5, B or period).
#include "keymap.h"

#include <QCoreApplication>

// Maps a key press to its action and lists the same keys in words for the legend. keyAction
// reduces the modifiers first, then looks the key up; an unknown key gives an action with neither
// help nor command. keyTable is a separate list, so a key changed in one must be changed in the
// other.
KeyAction keyAction(int key, Qt::KeyboardModifiers modifiers)
{
    // Shift+F5 has to start as F5 does, and the keypad's Enter carries the keypad flag.
    const Qt::KeyboardModifiers held = modifiers & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    // An exact match: Ctrl+Shift+Q still quits, Ctrl+Alt+Q falls through to the next test and does
    // nothing.
    if (held == Qt::ControlModifier)
        return key == Qt::Key_Q ? KeyAction{false, Command::Quit} : KeyAction{};
    if (held != Qt::NoModifier)
        return {};
    switch (key) {
    case Qt::Key_S:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F5:
        return {false, Command::Start};
    case Qt::Key_Space:
    case Qt::Key_P:
    case Qt::Key_Pause:
    case Qt::Key_B:
    case Qt::Key_Period:
        return {false, Command::Pause};
    case Qt::Key_N:
    case Qt::Key_Right:
    case Qt::Key_PageDown:
        return {false, Command::Next};
    case Qt::Key_F:
    case Qt::Key_End:
        return {false, Command::Finish};
    case Qt::Key_R:
    case Qt::Key_PageUp:
        return {false, Command::PickUp};
    case Qt::Key_C:
    case Qt::Key_F2:
        return {false, Command::Config};
    case Qt::Key_E:
        return {false, Command::Emergency};
    case Qt::Key_F1:
    case Qt::Key_Question:
        return {true, std::nullopt};
    default:
        return {};
    }
}

QList<KeyTableRow> keyTable()
{
    // Texts are translated at each call, so a translator must be installed before the table is
    // read.
    const auto tr = [](const char *text) { return QCoreApplication::translate("KeyTable", text); };
    return {
        {tr("Start"), tr("S  Enter  F5")},
        {tr("Pause/continue"), tr("Space  P  B  .  Pause")},
        {tr("Next"), tr("N  \u2192  Page Down")},
        {tr("Finish"), tr("F  End")},
        {tr("Pick up arrows"), tr("R  Page Up")},
        {tr("Emergency stop"), tr("E")},
        {tr("Panel"), tr("C  F2")},
        {tr("Quit"), tr("Ctrl+Q")},
        {tr("These keys"), tr("F1  ?")},
    };
}
