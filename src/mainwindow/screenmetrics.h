#pragma once

class QScreen;

// The screen as the program sees it: its size in twips and the twips per pixel
// (1440 divided by the logical dots per inch).
struct ScreenMetrics
{
    float widthTwips = 0;
    float heightTwips = 0;
    float twipsPerPixelX = 15;
    float twipsPerPixelY = 15;

    static ScreenMetrics fromScreen(const QScreen *screen);
    static ScreenMetrics ofPixels(int width, int height, float twipsPerPixel = 15);
};
