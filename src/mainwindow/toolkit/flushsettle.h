// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

// Call right after a top-level window's repaint has been flushed. Qt's X11
// backing store hands its pixels to the X server through shared memory and,
// before it paints over pixels the server may still be reading, waits for
// the server with a round trip. Left to itself it makes that round trip at
// the start of the next repaint, so every new number would first wait for
// the X server to wake up; made here, while the server is busy with the
// flush anyway, it costs the same and holds nothing up. Nothing is drawn.
void settleFlushedPixels(QWidget &window);
