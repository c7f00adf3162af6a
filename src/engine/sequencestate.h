// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/lightcolor.h"
#include "engine/phase.h"

#include <QtGlobal>

// Everything the sequence knows between ticks. The flags hold 0 or 1 and are
// compared with 1 or 0.
struct SequenceState
{
    qint16 phase = 0;            // a Phase, as its number
    qint16 running = 0;          // 1 while the tick may step a started sequence
    qint16 stopRequested = 0;    // Finish given; the next tick resets
    qint16 advanceRequested = 0; // Next given; a step procedure acts on it
    qint16 pauseState = 0;       // 0 none, 1 requested, 2 holding and signalled
    LightColor savedLight = LightColor(0); // lamp lit when the pause was requested
    qint16 stateEntered1 = 0;    // one-shot flags: entry action of phase 1..4 done
    qint16 stateEntered2 = 0;
    qint16 stateEntered3 = 0;
    qint16 stateEntered4 = 0;
    qint16 prepSeconds = 0;      // seconds left in the preparation (idle: configured)
    qint16 shootSeconds = 0;     // seconds left in the shooting period (idle: configured)
    qint16 warnSeconds = 0;      // at or below this the shooting count shows yellow
    qint32 swapOrder = 0;        // 1: the other pair shoots first in this end

    bool in(Phase p) const { return phase == qint16(p); }
    void enter(Phase p) { phase = qint16(p); }
    void clearEntered() { stateEntered1 = stateEntered2 = stateEntered3 = stateEntered4 = 0; }
};
