// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/lightcolor.h"

// The hall stopped in an emergency: what the stop covered up, to be shown
// again as the stage goes on.
struct EmergencyStop
{
    // Which count the frozen number is: none between two stages.
    enum class Counting : quint8 { None, Preparation, Shooting };

    bool active = false;
    LightColor lamp = Red;   // lit when stopped, lit again at the resume
    LightColor colour = Red; // the number's colour likewise
};
