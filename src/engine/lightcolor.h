// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

// One value both selects a lamp and colours the countdown number: 0x00BBGGRR.
enum LightColor : quint32 {
    Red = 0x0000FF,
    Yellow = 0x00FFFF,
    Green = 0x00FF00,
};
