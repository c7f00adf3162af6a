// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up, seen from outside as the audience sees it: from starting the
// program to the red "120" of the idle scoreboard in the screen's pixels.
// Also waits for a colour on screen for the driver script.
#include "measure.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cstdlib>
#include <memory>
#include <thread>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <xcb/xcb.h>

extern char **environ;

namespace bench {
namespace {

// The rows the probe reads, as fractions of the screen's height: they cross
// the countdown's digits at every supported screen size.
constexpr double Rows[] = {0.25, 0.3, 0.35, 0.4, 0.45, 0.5};
// So many pixels of the colour make it "shown".
constexpr int EnoughPixels = 10;

class Screen
{
public:
    Screen()
        : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection) == 0)
            m_screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    }
    ~Screen() { xcb_disconnect(m_connection); }
    Screen(const Screen &) = delete;
    Screen &operator=(const Screen &) = delete;

    bool usable() const { return m_screen != nullptr && m_screen->root_depth >= 24; }

    // True when at least EnoughPixels of the probed rows are exactly `rgb`.
    bool shows(quint32 rgb) const
    {
        xcb_get_image_cookie_t cookies[std::size(Rows)];
        for (size_t i = 0; i < std::size(Rows); ++i)
            cookies[i] = xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_screen->root, 0,
                                       qint16(Rows[i] * m_screen->height_in_pixels),
                                       m_screen->width_in_pixels, 1, ~0U);
        int found = 0;
        for (const auto &cookie : cookies) {
            std::unique_ptr<xcb_get_image_reply_t, decltype(&free)> reply(
                xcb_get_image_reply(m_connection, cookie, nullptr), &free);
            if (!reply)
                continue;
            const auto *pixels = reinterpret_cast<const quint32 *>(xcb_get_image_data(reply.get()));
            const int count = xcb_get_image_data_length(reply.get()) / 4;
            for (int p = 0; p < count; ++p)
                found += (pixels[p] & 0xFFFFFF) == rgb ? 1 : 0;
        }
        return found >= EnoughPixels;
    }

    // Polls every `pollMs` until shows(rgb) == wanted; false after `timeoutMs`.
    bool waitFor(quint32 rgb, bool wanted, int timeoutMs, int pollMs) const
    {
        const qint64 deadline = monotonicNs() + qint64(timeoutMs) * 1000000;
        while (shows(rgb) != wanted) {
            if (monotonicNs() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(pollMs));
        }
        return true;
    }

private:
    xcb_connection_t *m_connection;
    xcb_screen_t *m_screen = nullptr;
};

// CPU time used so far by every thread of `pid`, in ms (scheduler's run time).
double cpuMsOf(pid_t pid)
{
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    qint64 ns = 0;
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks.filePath(task + QStringLiteral("/schedstat")));
        if (stat.open(QIODevice::ReadOnly))
            ns += stat.readAll().split(' ').value(0).toLongLong();
    }
    return double(ns) / 1e6;
}

quint32 colourOption(const Options &options, const char *fallback)
{
    return options.text(QStringLiteral("color"), QLatin1String(fallback)).toUInt(nullptr, 16);
}

struct Start
{
    double ms = -1;    // until the colour showed; negative when it never did
    double cpuMs = 0;  // CPU time the program had used by then
};

Start timeOneStart(const Screen &screen, const QByteArray &program, quint32 rgb, int timeoutMs)
{
    char *argv[] = {const_cast<char *>(program.constData()), nullptr};
    pid_t pid = 0;
    const qint64 start = monotonicNs();
    if (posix_spawn(&pid, program.constData(), nullptr, nullptr, argv, environ) != 0)
        return {};
    const bool shown = screen.waitFor(rgb, true, timeoutMs, 1);
    Start result;
    result.ms = shown ? double(monotonicNs() - start) / 1e6 : -1;
    result.cpuMs = cpuMsOf(pid);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return result;
}

} // namespace

int runStartProbe(const Options &options)
{
    const Screen screen;
    if (!screen.usable()) {
        info(QStringLiteral("start.error"), QStringLiteral("no X display of depth 24"));
        return 1;
    }
    const QByteArray program = options.text(QStringLiteral("program")).toLocal8Bit();
    const int runs = options.number(QStringLiteral("runs"), 10);
    const quint32 rgb = colourOption(options, "ff0000");
    const QString key = options.text(QStringLiteral("label"), QStringLiteral("start"));
    QList<double> times;
    QList<double> cpu;
    for (int run = 0; run < runs; ++run) {
        // The last run's window must be gone first.
        screen.waitFor(rgb, false, 5000, 20);
        const Start start = timeOneStart(screen, program, rgb, 20000);
        if (start.ms < 0) {
            info(key + QStringLiteral(".error"), QStringLiteral("the scoreboard never showed"));
            return 1;
        }
        if (run == 0)
            result(key + QStringLiteral(".first"), start.ms, QStringLiteral("ms"));
        else
            times.append(start.ms);
        cpu.append(start.cpuMs);
    }
    results(key, summarize(times), QStringLiteral("ms"), false);
    // CPU time barely depends on what else the machine runs.
    results(key + QStringLiteral(".cpu"), summarize(cpu), QStringLiteral("ms"), false);
    return 0;
}

int runWaitColour(const Options &options)
{
    const Screen screen;
    const bool wanted = options.text(QStringLiteral("shown"), QStringLiteral("yes")) == QLatin1String("yes");
    const bool ok = screen.usable()
                    && screen.waitFor(colourOption(options, "ff0000"), wanted,
                                      options.number(QStringLiteral("timeout"), 5000), 20);
    return ok ? 0 : 1;
}

} // namespace bench
