#pragma once

class QScreen;
class QWidget;

// Puts the console on another screen than the scoreboard's when there is one,
// as a good-sized window in its middle; with one screen, as a small tool window
// in the scoreboard's bottom right corner, kept above it. Either way it stays
// movable.
void placeConsole(QWidget &console, const QScreen *boardScreen);
