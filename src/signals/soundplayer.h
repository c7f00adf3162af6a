#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <chrono>
#include <memory>
#include <thread>

// Plays sound files through the desktop's sound server, one sound at a time.
// Everything that talks to the server runs on a thread of the player's own,
// so a missing or hung server never holds up the caller: play() hands the
// sound over and waits at most a few milliseconds to learn whether it started.
class SoundPlayer
{
public:
    static constexpr std::chrono::milliseconds DefaultOutcomeWait{10};

    // The player behind Module1::sndPlaySoundA.
    static SoundPlayer &instance();

    // `outcomeWait` bounds how long play() waits for the outcome.
    explicit SoundPlayer(std::chrono::milliseconds outcomeWait = DefaultOutcomeWait);
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer &) = delete;
    SoundPlayer &operator=(const SoundPlayer &) = delete;

    // Starts `name`, looked up in searchDirs(), cutting off whatever still
    // plays. A file that is missing or cannot be decoded plays the desktop's
    // alert sound instead. Nonzero when a sound is known to have started
    // within the outcome wait; nullptr only stops the sound.
    qint32 play(const char *name);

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
    std::chrono::milliseconds m_outcomeWait;
};
