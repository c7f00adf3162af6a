// SPDX-License-Identifier: GPL-3.0-or-later
#include "keepawake.h"

#include "awake/desktopscreensaver.h"
#include "awake/x11screensaver.h"

#include <QDBusConnection>
#include <QEvent>
#include <QTimer>
#include <QWidget>

// The window must outlive this object, which keeps only a reference to it and uses it again in the
// destructor.
KeepAwake::KeepAwake(QWidget &window, Inhibitors inhibitors)
    : m_window(window)
    , m_inhibitors(std::move(inhibitors))
{
    m_window.installEventFilter(this);
    // A window that is already visible sends no Show event for the filter to catch, so the hold is
    // taken here.
    if (m_window.isVisible())
        hold();
}

KeepAwake::~KeepAwake()
{
    m_window.removeEventFilter(this);
    release();
}

KeepAwake::Inhibitors KeepAwake::forDesktop()
{
    Inhibitors inhibitors;
    inhibitors.push_back(std::make_unique<X11ScreenSaver>());
    if (DesktopScreenSaver::sessionBusOffered())
        inhibitors.push_back(std::make_unique<DesktopScreenSaver>(QDBusConnection::sessionBus()));
    return inhibitors;
}

bool KeepAwake::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_window) {
        if (event->type() == QEvent::Show)
            hold();
        // Shown again at once when a window manager lost the window: only a
        // window still hidden once the event loop comes round has gone.
        else if (event->type() == QEvent::Hide)
            QTimer::singleShot(0, this, &KeepAwake::releaseIfStillHidden);
    }
    // The base class returns false, so the window still gets each event that was looked at here.
    return QObject::eventFilter(watched, event);
}

void KeepAwake::hold()
{
    // Repeated Show events stop here, so each inhibitor gets one hold() for each release().
    if (m_holding)
        return;
    m_holding = true;
    for (const auto &inhibitor : m_inhibitors)
        inhibitor->hold();
}

void KeepAwake::release()
{
    if (!m_holding)
        return;
    m_holding = false;
    for (const auto &inhibitor : m_inhibitors)
        inhibitor->release();
}

void KeepAwake::releaseIfStillHidden()
{
    // After a quick Hide and Show, m_holding is still true: hold() has returned early and this
    // check finds the window visible, so the inhibitors notice nothing. Several Hide events may
    // queue several checks; release() ignores those after the first.
    if (!m_window.isVisible())
        release();
}
