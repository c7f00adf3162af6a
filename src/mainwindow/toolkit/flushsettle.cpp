#include "flushsettle.h"

#include <QBackingStore>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

void settleFlushedPixels(QWidget &window)
{
    QBackingStore *store = window.backingStore();
    // Before the window is first exposed there is nothing to wait for, nor an
    // image to paint in.
    if (!store || !store->paintDevice() || !window.windowHandle()
        || !window.windowHandle()->isExposed()
        || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    // An empty paint over the whole window: the backing store's own wait
    // for the server, and nothing else.
    store->beginPaint(QRegion(0, 0, window.width(), window.height()));
    store->endPaint();
}
