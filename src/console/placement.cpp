// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/placement.h"

#include "console/consolewindow.h"
#include "mainwindow/frmtimer.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

// The first screen that is not the scoreboard's, the primary one first.
QScreen *otherScreen(const QScreen *boardScreen)
{
    QList<QScreen *> screens = QGuiApplication::screens();
    screens.removeAll(QGuiApplication::primaryScreen());
    screens.prepend(QGuiApplication::primaryScreen());
    for (QScreen *screen : std::as_const(screens)) {
        if (screen != boardScreen)
            return screen;
    }
    return nullptr;
}

// How wide a window of `height` inside its frame may be at the bottom right,
// just above the footer; negative when it does not fit at all.
int roomAcross(const QRect &screen, const QList<QRect> &read, int footerTop, int height)
{
    const int frameBottom = footerTop - 1 - ConsoleGap;
    const int frameTop = frameBottom + 1 - (height + ConsoleFrameRoom.top() + ConsoleFrameRoom.bottom());
    if (frameTop < screen.top())
        return -1;
    int left = screen.left();
    for (const QRect &area : read) {
        const QRect kept = area.adjusted(-ConsoleGap, -ConsoleGap, ConsoleGap, ConsoleGap);
        if (kept.bottom() >= frameTop && kept.top() <= frameBottom)
            left = std::max(left, kept.right() + 1);
    }
    return screen.right() + 1 - left - ConsoleFrameRoom.left() - ConsoleFrameRoom.right();
}

QRect atBottomRight(const QRect &screen, int footerTop, QSize size)
{
    const QPoint corner(screen.right() - ConsoleFrameRoom.right(), footerTop - 1 - ConsoleGap - ConsoleFrameRoom.bottom());
    return QRect(corner - QPoint(size.width() - 1, size.height() - 1), size);
}

void placeOnOtherScreen(ConsoleWindow &console, QScreen *other)
{
    // Placed beside a scoreboard on one screen before, it was its tool window.
    if (console.windowFlags().testFlag(Qt::Tool))
        console.setWindowFlags(Qt::Window);
    const QRect area = other->availableGeometry();
    QSize size = QSize(900, 720).boundedTo(area.size() * 9 / 10);
    // As on the scoreboard's own screen: whole where it fits, else the strip
    // (an 800x600 laptop), no taller than its rows.
    console.setFolded(false);
    if (console.minimumSizeHint().height() > size.height()) {
        console.setFolded(true);
        size.setHeight(console.minimumSizeHint().height());
    }
    console.setScreen(other);
    console.setGeometry(QRect(QPoint(), size).translated(area.center() - QPoint(size.width(), size.height()) / 2));
}

} // namespace

ConsoleSpot spotBesideBoard(const QRect &screen, const QList<QRect> &read, int footerTop,
                            QSize whole, QSize strip)
{
    if (roomAcross(screen, read, footerTop, whole.height()) >= whole.width())
        return {atBottomRight(screen, footerTop, whole), false};
    const int across = roomAcross(screen, read, footerTop, strip.height());
    if (across >= strip.width())
        return {atBottomRight(screen, footerTop, QSize(across, strip.height())), true};
    // Nowhere clear of the board (800x600): the strip at the bottom right
    // all the same, over the least of it and none of the footer's images.
    return {atBottomRight(screen, footerTop, strip), true};
}

void placeConsole(ConsoleWindow &console, const frmTimer &board, const QScreen *boardScreen)
{
    if (QScreen *other = otherScreen(boardScreen)) {
        placeOnOtherScreen(console, other);
        return;
    }
    // A tool window belongs to the scoreboard (WM_TRANSIENT_FOR on X11), so
    // the window manager keeps it above it, full screen and active as it is;
    // a plain window would go behind it at the scoreboard's first click.
    console.setWindowFlags(Qt::Tool);
    const ConsoleSpot spot = spotBesideBoard(console, board, boardScreen->geometry());
    console.setFolded(spot.folded);
    console.setGeometry(spot.geometry);
}

ConsoleSpot spotBesideBoard(ConsoleWindow &console, const frmTimer &board, const QRect &screen)
{
    // The scoreboard fills its screen.
    QList<QRect> read = board.readAreas();
    for (QRect &area : read)
        area.translate(screen.topLeft());
    const int footerTop = board.footerArea().top() + screen.top();
    const bool folded = console.isFolded();
    console.setFolded(false);
    const QSize whole = console.minimumSizeHint().expandedTo(QSize(420, 330));
    console.setFolded(true);
    const QSize strip = console.minimumSizeHint();
    console.setFolded(folded);
    return spotBesideBoard(screen, read, footerTop, whole, strip);
}
