// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One way of keeping the screen from blanking. hold() and release() come in
// pairs; one that finds nothing to talk to does nothing, silently.
class ScreenSaverInhibitor
{
public:
    virtual ~ScreenSaverInhibitor() = default;
    virtual void hold() = 0;
    virtual void release() = 0;
};
