// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QMargins>
#include <QRect>

class ConsoleWindow;
class QScreen;
class frmTimer;

// Puts the console on another screen than the scoreboard's when there is one,
// as a good-sized window in its middle. With one screen it is a tool window
// kept above the scoreboard, where the board leaves room: at the bottom
// right, above the footer and clear of the count, lamps and letters, folded
// to a strip of its words and commands where the whole console has no room
// (and at the bottom right as a strip when even that has none).
// Either way it stays movable. Placed again when the screens change; a window
// that changes kind is hidden by Qt and must be shown again.
void placeConsole(ConsoleWindow &console, const frmTimer &board, const QScreen *boardScreen);

// Room kept for the window manager's frame, whose size is not known before
// the window is shown: the title bar above, thin borders elsewhere.
inline constexpr QMargins ConsoleFrameRoom(2, 32, 2, 6);
// Kept free between the console's frame and what the audience reads.
inline constexpr int ConsoleGap = 8;

// Where the console goes on the scoreboard's own screen, as a window of
// `whole` size or folded to `strip` height, its frame kept off `read` and the
// footer (which starts at `footerTop`). The inner geometry Qt is given.
struct ConsoleSpot
{
    QRect geometry;
    bool folded = false;

    bool operator==(const ConsoleSpot &) const = default;
};
ConsoleSpot spotBesideBoard(const QRect &screen, const QList<QRect> &read, int footerTop,
                            QSize whole, QSize strip);
// The same for the console itself beside this board, which fills `screen`:
// whole as large as its contents need, or folded.
ConsoleSpot spotBesideBoard(ConsoleWindow &console, const frmTimer &board, const QRect &screen);
