// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "awake/screensaverinhibitor.h"

#include <QObject>

#include <memory>
#include <vector>

class QWidget;

// Keeps the screen from blanking while `window` (a scoreboard) is shown:
// drawing is no input, so a screen saver would blank a scoreboard that nobody
// touches. Lets go when the window is hidden for good and when destroyed.
class KeepAwake : public QObject
{
    Q_OBJECT
public:
    using Inhibitors = std::vector<std::unique_ptr<ScreenSaverInhibitor>>;

    KeepAwake(QWidget &window, Inhibitors inhibitors);
    ~KeepAwake() override;

    // The X server's and the desktop's.
    static Inhibitors forDesktop();

    bool holding() const { return m_holding; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void hold();
    void release();
    void releaseIfStillHidden();

    QWidget &m_window;
    Inhibitors m_inhibitors;
    bool m_holding = false;
};
