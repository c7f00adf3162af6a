// SPDX-License-Identifier: GPL-3.0-or-later
#include "x11screensaver.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/screensaver.h>
#include <xcb/xcb.h>

namespace {

// Qt's connection when it runs on X11 and the server has the extension.
xcb_connection_t *screenSaverConnection()
{
    // qGuiApp is null once the application object is gone, and nativeInterface() gives null on a
    // platform other than X11; either way the callers get no connection.
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return nullptr;
    // The reply belongs to xcb's cache for the connection and must not be freed.
    const xcb_query_extension_reply_t *extension = xcb_get_extension_data(connection, &xcb_screensaver_id);
    return extension && extension->present ? connection : nullptr;
}

void suspend(xcb_connection_t *connection, bool on)
{
    xcb_screensaver_suspend(connection, on ? 1 : 0);
    // xcb only buffers the request; without the flush it could wait there until something else is
    // sent.
    xcb_flush(connection);
}

} // namespace

void X11ScreenSaver::hold()
{
    if (m_held)
        return;
    if (xcb_connection_t *connection = screenSaverConnection()) {
        suspend(connection, true);
        // Set only once the request has gone out, so a hold() that found no connection can be
        // tried again and leaves release() nothing to undo.
        m_held = true;
    }
}

void X11ScreenSaver::release()
{
    if (!m_held)
        return;
    m_held = false;
    if (xcb_connection_t *connection = screenSaverConnection())
        suspend(connection, false);
}
