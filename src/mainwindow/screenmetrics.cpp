// SPDX-License-Identifier: GPL-3.0-or-later
#include "screenmetrics.h"

#include "mainwindow/nativescreensize.h"

#include <QGuiApplication>
#include <QScreen>

void ScreenMetrics::useWholeScaleFactors()
{
    // 1.5 (144 dots per inch) rounds down: the common "150 %" text setting.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::RoundPreferFloor);
}

ScreenMetrics ScreenMetrics::fromScreen(const QScreen *screen)
{
    // The screen must not be null. Its ratio is only carried along and does not enter the size,
    // which is already in native pixels.
    const QSize size = nativeScreenSize(*screen);
    return ofPixels(size.width(), size.height(), 15, float(screen->devicePixelRatio()));
}

ScreenMetrics ScreenMetrics::ofPixels(int width, int height, float twipsPerPixel,
                                      float devicePixelRatio)
{
    // At 15 twips, 1024 by 768 pixels become 15360 by 11520, which ScreenResolution divides back
    // into 1024 X 768.
    return {float(width) * twipsPerPixel, float(height) * twipsPerPixel, twipsPerPixel,
            twipsPerPixel, devicePixelRatio};
}
