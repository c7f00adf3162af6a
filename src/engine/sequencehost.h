// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/visiblescoreboard.h"

// What the sequence needs of the one thread it runs on, at exactly the points
// where it needs it.
class SequenceHost
{
public:
    virtual ~SequenceHost() = default;
    // Lets the events waiting on the thread run now, inside the tick: at the
    // tick's own pending-events step and inside the step that closes an end.
    // False when one of them closed the scoreboard; nothing more may act then.
    virtual bool letPendingEventsRun() = 0;
    // Plays a sound signal's pattern (soundpattern.h) and returns when its
    // last wait is over: two beeps hold the tick for half a second.
    virtual void playSound(SoundSignal signal) = 0;
};
