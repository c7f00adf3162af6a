// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSize>

class QScreen;

// The size of a screen in its own pixels. Qt gives a scaled screen's size in
// its scaled units only, rounded, so 1024 pixels at a factor of 1.5 read back
// as 683 and could be 1024 or 1025: the X server is asked instead, and where
// it cannot say, the even size among those that round to Qt's is taken.
QSize nativeScreenSize(const QScreen &screen);

// The screen size in its own pixels that Qt shows as `logical` at `ratio`.
QSize unscaledSize(QSize logical, double ratio);
