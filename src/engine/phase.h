// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

// The stages of an end. The numbers are the ones the phase label shows.
enum class Phase : qint16 {
    Ready = 0,             // idle, or started and waiting for its first tick
    FirstPreparation = 1,  // the first pair gets ready
    FirstShooting = 2,     // the first pair shoots
    SecondPreparation = 3, // the second pair gets ready
    SecondShooting = 4,    // the second pair shoots
    EndOver = 5,           // the end is finished; Start begins the next
};
