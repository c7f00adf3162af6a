// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "awake/screensaverinhibitor.h"

// The X server's screen saver and power saving (DPMS), suspended for this
// client through the MIT-SCREEN-SAVER extension on Qt's own connection. The
// server ends the suspension by itself should the program die.
class X11ScreenSaver : public ScreenSaverInhibitor
{
public:
    X11ScreenSaver() = default;
    ~X11ScreenSaver() override { X11ScreenSaver::release(); }
    X11ScreenSaver(const X11ScreenSaver &) = delete;
    X11ScreenSaver &operator=(const X11ScreenSaver &) = delete;

    void hold() override;
    void release() override;

private:
    bool m_held = false;
};
