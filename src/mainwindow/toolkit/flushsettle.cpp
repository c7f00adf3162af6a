// SPDX-License-Identifier: GPL-3.0-or-later
#include "flushsettle.h"

#include <QBackingStore>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

void settleFlushedPixels(QWidget &window)
{
    QBackingStore *store = window.backingStore();
    // Before the window's first repaint there is nothing to wait for, nor an
    // image to paint in. The store's paint device is not asked: where the
    // desktop scales it exists only from the first paint on, and asking for
    // it before that is Qt's null pointer, not a null answer.
    if (!store || store->size().isEmpty() || !window.windowHandle()
        || !window.windowHandle()->isExposed()
        || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    // An empty paint over the whole window: the backing store's own wait
    // for the server, and nothing else.
    store->beginPaint(QRegion(0, 0, window.width(), window.height()));
    store->endPaint();
}
