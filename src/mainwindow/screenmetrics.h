// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QScreen;

// The screen as the program sees it: its size in twips, the twips per pixel
// of the screen itself, and how many of those pixels the desktop's scaling
// makes one of Qt's (1 on a desktop that does not scale).
struct ScreenMetrics
{
    float widthTwips = 0;
    float heightTwips = 0;
    float twipsPerPixelX = 15;
    float twipsPerPixelY = 15;
    float devicePixelRatio = 1;

    // Before the application exists: Qt scales windows by whole factors only,
    // so a desktop's text size (110, 120 or 144 dots per inch) leaves the
    // scoreboard's pixels alone while a screen scaled by two still doubles.
    static void useWholeScaleFactors();
    // The screen's own pixels at 15 twips each, whatever the desktop's dots
    // per inch or scaling: the scoreboard is read from across the hall, so it
    // is laid out on what the projector shows, not on the operator's text size.
    static ScreenMetrics fromScreen(const QScreen *screen);
    static ScreenMetrics ofPixels(int width, int height, float twipsPerPixel = 15,
                                  float devicePixelRatio = 1);
};
