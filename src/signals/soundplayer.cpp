// SPDX-License-Identifier: GPL-3.0-or-later
#include "soundplayer.h"

#include "soundserverlink.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <utility>

namespace {

// How long the program's exit waits for the thread to hang up on the server.
constexpr std::chrono::milliseconds ShutdownWait{500};

// One request to the thread: a file to play (empty: none was found), or a stop.
struct Request
{
    quint64 serial = 0;
    QByteArray path;
    bool stop = false;
    PlayedSounds::Clock::time_point calledAt; // when the program asked for it
};

} // namespace

// What the caller and the player's thread share. Only the newest request
// waits: a sound that was replaced before it started is never played.
struct SoundPlayer::Worker
{
    std::mutex mutex;
    std::condition_variable wake;    // a request, or the end
    std::condition_variable settled; // a request was handled, or the thread ended
    std::optional<Request> pending;
    quint64 lastSerial = 0;
    quint64 handledSerial = 0;
    qint32 handledResult = 0;
    bool busy = true;   // connecting, or handling a request
    bool ready = false; // connected, and the last sound (if any) started
    bool quit = false;
    bool finished = false;

    void run();
};

void SoundPlayer::Worker::run()
{
    {
        SoundServerLink link;
        link.open();
        std::unique_lock lock(mutex);
        ready = link.connected();
        for (;;) {
            busy = false;
            settled.notify_all();
            wake.wait(lock, [this] { return quit || pending.has_value(); });
            if (quit)
                break;
            const Request request = *std::exchange(pending, std::nullopt);
            busy = true;
            lock.unlock();
            qint32 result = 0;
            if (request.stop)
                link.stop();
            else
                result = link.play(request.path, request.calledAt);
            lock.lock();
            handledSerial = request.serial;
            handledResult = result;
            ready = link.connected() && (request.stop || result != 0);
        }
    }
    std::lock_guard lock(mutex);
    finished = true;
    settled.notify_all();
}

SoundPlayer &SoundPlayer::instance()
{
    static SoundPlayer player;
    return player;
}

SoundPlayer::SoundPlayer()
    : m_worker(std::make_shared<Worker>())
{
    // The thread keeps its own reference, so it can outlive the player if the
    // server holds it up at exit.
    m_thread = std::thread([worker = m_worker] { worker->run(); });
}

SoundPlayer::~SoundPlayer()
{
    bool finished = false;
    {
        std::unique_lock lock(m_worker->mutex);
        m_worker->quit = true;
        m_worker->wake.notify_one();
        finished = m_worker->settled.wait_for(lock, ShutdownWait, [this] { return m_worker->finished; });
    }
    if (finished)
        m_thread.join();
    else
        m_thread.detach();
}

qint32 SoundPlayer::play(const char *name)
{
    Request request;
    request.calledAt = PlayedSounds::Clock::now();
    request.stop = name == nullptr;
    if (name)
        request.path = QFile::encodeName(locate(QString::fromLocal8Bit(name), searchDirs()));

    Worker &worker = *m_worker;
    std::unique_lock lock(worker.mutex);
    // Waiting for the server's answer would hold the window thread for a
    // round trip or two to the server on every beep. A sound still waiting
    // for the thread counts as keeping it busy.
    const bool idle = !worker.busy && !worker.pending.has_value();
    const qint32 handedOver = name != nullptr && idle && worker.ready ? 1 : 0;
    request.serial = ++worker.lastSerial;
    worker.pending = std::move(request);
    // Woken after the lock is free, the thread need not wait for it again.
    lock.unlock();
    worker.wake.notify_one();
    return handedOver;
}

qint32 SoundPlayer::outcome(std::chrono::milliseconds wait)
{
    Worker &worker = *m_worker;
    std::unique_lock lock(worker.mutex);
    const quint64 serial = worker.lastSerial;
    const bool handled = worker.settled.wait_for(lock, wait, [&] { return worker.handledSerial >= serial; });
    return handled && worker.handledSerial == serial ? worker.handledResult : 0;
}

QStringList SoundPlayer::searchDirs()
{
    QStringList dirs{QDir::currentPath(), QStringLiteral(TARVELON_SOUND_DIR)};
    // Run from a build tree, the program finds the sample sounds beside itself.
    if (QCoreApplication::instance())
        dirs.append(QCoreApplication::applicationDirPath());
    return dirs;
}

QString SoundPlayer::locate(const QString &name, const QStringList &dirs)
{
    if (name.isEmpty())
        return {};
    if (QDir::isAbsolutePath(name))
        return QFileInfo(name).isFile() ? name : QString();
    for (const QString &dir : dirs) {
        const QString path = QDir(dir).filePath(name);
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}
