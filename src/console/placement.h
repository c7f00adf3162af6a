// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QScreen;
class QWidget;

// Puts the console on another screen than the scoreboard's when there is one,
// as a good-sized window in its middle; with one screen, as a small tool window
// in the scoreboard's bottom right corner, kept above it. Either way it stays
// movable. Placed again when the screens change; a window that changes kind
// is hidden by Qt and must be shown again.
void placeConsole(QWidget &console, const QScreen *boardScreen);
