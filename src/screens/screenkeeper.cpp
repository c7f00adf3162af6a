// SPDX-License-Identifier: GPL-3.0-or-later
#include "screens/screenkeeper.h"

#include "mainwindow/frmtimer.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

ScreenKeeper::ScreenKeeper(frmTimer &board, QString wanted, std::function<void()> moved)
    : QObject(&board)
    , m_board(board)
    , m_wanted(std::move(wanted))
    , m_laidOutFor(m_wanted)
    , m_moved(std::move(moved))
{
    // Queued: Qt moves the window off a screen it removes only after telling
    // of the removal, and the screens are settled once that has run.
    const auto later = [this] {
        QTimer::singleShot(0, this, &ScreenKeeper::screensChanged);
    };
    connect(qGuiApp, &QGuiApplication::screenAdded, this, later);
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, later);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, later);
}

QScreen *ScreenKeeper::choose(const QString &wanted)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (QScreen *screen : screens) {
        if (screen->name() == wanted)
            return screen;
    }
    if (QScreen *primary = QGuiApplication::primaryScreen())
        return primary;
    return screens.isEmpty() ? nullptr : screens.first();
}

void ScreenKeeper::screensChanged()
{
    QScreen *target = choose(m_wanted);
    if (!target || m_board.isUnloaded())
        return;
    // Qt itself moves a window off a screen that goes, but keeps its layout.
    if (target->name() == m_laidOutFor && m_board.screen() == target)
        return;
    m_board.moveToScreen(target);
    m_laidOutFor = target->name();
    if (m_moved)
        m_moved();
}
