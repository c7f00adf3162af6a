// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <chrono>
#include <memory>
#include <thread>

// Plays sound files through the desktop's sound server, one sound at a time.
// Everything that talks to the server runs on a thread of the player's own,
// which connects as soon as the player exists, so a missing or hung server
// never holds up the caller: play() hands the sound over and returns.
class SoundPlayer
{
public:
    // The player behind Module1::sndPlaySoundA.
    static SoundPlayer &instance();

    SoundPlayer();
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer &) = delete;
    SoundPlayer &operator=(const SoundPlayer &) = delete;

    // Starts `name`, looked up in searchDirs(), cutting off a sound that by
    // the clock still plays (one whose call lies less than its length back;
    // a slow sound path may hold an older one, which is heard whole). A file that is missing or cannot be decoded plays the desktop's
    // alert sound instead. nullptr stops the sound. Never waits for the
    // server: nonzero when the sound went to a thread that is free and whose
    // last sound started. A server that went away since is learned of by
    // that sound, which then plays nothing; outcome() tells for certain.
    qint32 play(const char *name);
    // The result of the latest play, waiting up to `wait` for the thread to
    // finish it; 0 if it has not.
    qint32 outcome(std::chrono::milliseconds wait);

    // Where a relative name is looked for, in order: the current directory,
    // the installed sample sounds, the folder of the running program.
    static QStringList searchDirs();
    // The first existing file called `name` under `dirs` (an absolute name
    // stands for itself); empty when there is none. Asks the disk every time.
    static QString locate(const QString &name, const QStringList &dirs);

private:
    struct Worker;

    std::shared_ptr<Worker> m_worker;
    std::thread m_thread;
};
