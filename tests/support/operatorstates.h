// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/command.h"
#include "windowfixture.h"

#include <QString>

class ImageControl;

// What the command suites share: the states the operator meets, the footer
// image of each command, and everything a command can change in one line.

// Reaches one of the states, as the operator does, from the idle board the
// fixture has set up: "idle", "panel open", "started" (Start, no tick yet),
// "running" (one tick into the first preparation), "pause requested",
// "paused", "stop pending", "closed by next" (Next in the second pair's
// preparation closes the end), "end over" (a whole end of 2/3/1 run),
// "stopped" (the emergency stop in the first pair's shooting), "stopped in a
// pause" (the same given while paused).
void reach(WindowFixture &f, const QString &state);

// The footer image a command's click lands on; none for the emergency stop.
ImageControl *imageOf(frmTimer &w, Command command);

// Everything a command can change, in one line: the screen, the footer, the
// sequence's flags and phase, the panel, the banners, the key legend, and
// whether the window is still loaded.
QString snapshot(WindowFixture &f);

// What the scoreboard shows and sounds now, then after each of `ticks` ticks
// (fewer if the window unloads), one line each: what a command suite
// compares between two ways of giving a command.
QString transcriptOf(WindowFixture &f, int ticks);
