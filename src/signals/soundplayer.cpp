#include "soundplayer.h"

SoundPlayer &SoundPlayer::instance()
{
    static SoundPlayer player;
    return player;
}

qint32 SoundPlayer::play(const char *)
{
    // Playback through the sound server is not wired up yet.
    return 0;
}
