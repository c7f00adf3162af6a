/*
 * Supplies a fixed list of key names paired with their actions, in display order. Each call builds
 * the rows anew, passing both texts through the translator installed at that moment.
 */
#include "console/keytable.h"

#include <QCoreApplication>

QList<KeyRow> keyTable()
{
    const auto tr = [](const char *text) { return QCoreApplication::translate("KeyTable", text); };
    return {
        {tr("S, Return, Enter, F5, Shift+F5"), tr("Start")},
        {tr("Space, P, Pause, B, period"), tr("Pause/continue")},
        {tr("N, Right, Page Down"), tr("Next")},
        {tr("F, End"), tr("Finish")},
        {tr("R, Page Up"), tr("Pick up arrows")},
        {tr("C, F2"), tr("Configuration panel (idle only)")},
        {tr("Ctrl+Q"), tr("Quit")},
        {tr("F1, ?"), tr("Key help on the scoreboard for 5 s")},
    };
}
