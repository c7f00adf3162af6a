// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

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

} // namespace

void placeConsole(QWidget &console, const QScreen *boardScreen)
{
    if (QScreen *other = otherScreen(boardScreen)) {
        // Placed beside a scoreboard on one screen before, it was its tool window.
        if (console.windowFlags().testFlag(Qt::Tool))
            console.setWindowFlags(Qt::Window);
        const QRect area = other->availableGeometry();
        const QSize size = QSize(900, 720).boundedTo(area.size() * 9 / 10);
        console.setScreen(other);
        console.setGeometry(QRect(QPoint(), size).translated(area.center() - QPoint(size.width(), size.height()) / 2));
        return;
    }
    // A tool window belongs to the scoreboard (WM_TRANSIENT_FOR on X11), so
    // the window manager keeps it above it, full screen and active as it is;
    // a plain window would go behind it at the scoreboard's first click.
    console.setWindowFlags(Qt::Tool);
    const QRect area = boardScreen->geometry();
    const QSize size = console.minimumSizeHint().expandedTo(QSize(420, 330));
    // Qt places a window's frame where asked; the title bar is not known yet,
    // so the window keeps a margin for it above the corner.
    console.setGeometry(QRect(area.bottomRight() - QPoint(size.width(), size.height()) + QPoint(1, 1),
                              size));
}
