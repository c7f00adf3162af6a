#include "screenmetrics.h"

#include <QScreen>

namespace {
constexpr float TwipsPerInch = 1440.0F;
}

ScreenMetrics ScreenMetrics::fromScreen(const QScreen *screen)
{
    const float perPixelX = TwipsPerInch / float(screen->logicalDotsPerInchX());
    const float perPixelY = TwipsPerInch / float(screen->logicalDotsPerInchY());
    const QSize size = screen->geometry().size();
    return {float(size.width()) * perPixelX, float(size.height()) * perPixelY, perPixelX, perPixelY};
}

ScreenMetrics ScreenMetrics::ofPixels(int width, int height, float twipsPerPixel)
{
    return {float(width) * twipsPerPixel, float(height) * twipsPerPixel, twipsPerPixel, twipsPerPixel};
}
