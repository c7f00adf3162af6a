#pragma once

#include "signals/lightcolor.h"

#include <QString>

// Everything the sequence engine knows, shared by the tick, the step procedures,
// the operator's commands, the panel, the start-up and the banners. The flags
// hold 0 or 1 and are compared with 1 or 0; truth values stored the toolkit's
// way (activated) are -1 for true.
struct SequenceState
{
    qint16 phase = 0;            // 0 ready, 1/3 preparation, 2/4 shooting, 5 end finished
    qint16 running = 0;          // 1 while the tick may step a started sequence
    qint16 stopRequested = 0;    // Finish clicked; the next tick resets
    qint16 advanceRequested = 0; // Next clicked; a step procedure acts on it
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
    qint32 idleTicks = 0;        // ticks since the pointer last moved over the bare footer
    qint16 bannerArmed = 0;      // 1 once the pointer has been over the display
    qint16 activated = 0;        // -1 once the terms of use have been shown
    QString resolution;          // screen size text taken at load
};
