#pragma once

class QScreen;

// The screen as the program sees it: its size in twips and the twips per pixel.
struct ScreenMetrics
{
    float widthTwips = 0;
    float heightTwips = 0;
    float twipsPerPixelX = 15;
    float twipsPerPixelY = 15;

    // Before the application exists: Qt scales windows by whole factors only,
    // so a desktop's text size (110, 120 or 144 dots per inch) leaves the
    // scoreboard's pixels alone while a screen scaled by two still doubles.
    static void useWholeScaleFactors();
    // The screen at 15 twips per pixel, whatever the desktop's dots per inch:
    // the scoreboard is read from across the hall, so its layout follows the
    // screen's pixels, not the desktop's text size.
    static ScreenMetrics fromScreen(const QScreen *screen);
    static ScreenMetrics ofPixels(int width, int height, float twipsPerPixel = 15);
};
