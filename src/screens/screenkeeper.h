// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QScreen;
class frmTimer;

// Keeps the scoreboard full screen on a screen that exists. When its screen
// goes (a projector's cable pulled) it moves to the primary screen, or to any
// that is left; when the screen it was started on comes back, it returns there.
// Each move lays the scoreboard out for the screen it lands on. `moved` runs
// after each move, for the windows placed beside the scoreboard.
class ScreenKeeper : public QObject
{
    Q_OBJECT
public:
    // `wanted`: the screen the scoreboard was started and laid out on.
    ScreenKeeper(frmTimer &board, QString wanted, std::function<void()> moved);

    // The screen the scoreboard belongs on now: the wanted one while it
    // exists, else the primary, else any.
    static QScreen *choose(const QString &wanted);

private:
    void screensChanged();

    frmTimer &m_board;
    QString m_wanted;
    // The screen the scoreboard is laid out for; a change of its size alone
    // does not lay it out again.
    QString m_laidOutFor;
    std::function<void()> m_moved;
};
