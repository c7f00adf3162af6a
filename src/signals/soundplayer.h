#pragma once

#include <QtGlobal>

// Plays WAV files through the desktop's sound server, one sound at a time.
class SoundPlayer
{
public:
    static SoundPlayer &instance();

    // Starts `name`, cutting off whatever still plays. Nonzero when started.
    qint32 play(const char *name);

private:
    SoundPlayer() = default;
};
