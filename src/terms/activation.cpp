// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's activation step: the terms of use, once per run.
#include "mainwindow/frmtimer.h"

#include "mainwindow/toolkit/flushsettle.h"
#include "terms/frmsplash.h"

#include <QEvent>

bool frmTimer::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        onActivate();
    const bool handled = QWidget::event(event);
    // A repaint has just been flushed to the screen.
    if (event->type() == QEvent::UpdateRequest)
        settleFlushedPixels(*this);
    return handled;
}

void frmTimer::onActivate()
{
    if (activated != 0)
        return;
    activated = -1;
    // No owner: the terms window stands on its own over the scoreboard. Its
    // modality keeps input away from the scoreboard until it is unloaded, and
    // showing it does not wait, so an activation handled inside a tick's
    // pending-events step never holds the tick up.
    auto *splash = new FrmSplash(m_twips);
    // Should the scoreboard go first, the terms window goes with it.
    connect(this, &QObject::destroyed, splash, [splash] { delete splash; });
    splash->showModal(screen());
}
