// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A private PulseAudio sound server for the tests: a null sink as its only,
// default, sink, a unix socket in a folder of its own, and a recorder of the
// sink's monitor. This process is pointed at it through the environment.

#include "toneanalysis.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <functional>
#include <optional>

#include <signal.h>
#include <sys/prctl.h>

class PulseServer
{
public:
    static bool available() { return !QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty(); }

    PulseServer() = default;
    PulseServer(const PulseServer &) = delete;
    PulseServer &operator=(const PulseServer &) = delete;
    ~PulseServer() { stop(); }

    // Starts the server and a stream of silence that keeps the null sink
    // running (an idle one starts with up to 2 s of latency). Empty on
    // success, else what went wrong.
    QString start()
    {
        const QString runtime = m_dir.filePath(QStringLiteral("runtime"));
        QDir().mkpath(runtime);
        QDir().mkpath(m_dir.filePath(QStringLiteral("home")));
        const QString socket = runtime + QStringLiteral("/native");
        QFile conf(m_dir.filePath(QStringLiteral("client.conf")));
        if (!conf.open(QIODevice::WriteOnly) || conf.write("autospawn = no\n") < 0)
            return QStringLiteral("cannot write client.conf");
        conf.close();

        // Clients started from here on, this process included, use only this server.
        qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(socket));
        qputenv("PULSE_RUNTIME_PATH", QFile::encodeName(runtime));
        qputenv("PULSE_CLIENTCONFIG", QFile::encodeName(conf.fileName()));
        // Client settings and caches stay out of the user's home.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("home"))));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("home"))));
        return launch();
    }

    // Stops the server and its stream of silence.
    void stop()
    {
        for (QProcess *process : {&m_keeper, &m_daemon})
            stopProcess(*process);
    }

    // Starts a stopped server again on the same socket. Empty on success.
    QString restart() { return launch(); }

    // With `busy` false the stream of silence stops and the null sink is left
    // idle, the slow sound path of a sink with nothing else playing: a new
    // stream may wait seconds to be heard. Empty on success.
    QString setBusy(bool busy)
    {
        if (!busy) {
            stopProcess(m_keeper);
            if (!waitFor([] { return !pactl({"list", "short", "sinks"}).value_or(QString()).contains("RUNNING"); }))
                return QStringLiteral("the null sink still runs");
            return {};
        }
        return startKeeper();
    }

    // Records the sink while `action` runs and `tailMs` afterwards. The
    // recorder asks for `latencyMs`, which an idle null sink then takes on.
    toneanalysis::Recording record(const std::function<void()> &action, int tailMs, int latencyMs = 20)
    {
        const QString file = m_dir.filePath(QStringLiteral("recording.raw"));
        QFile::remove(file);
        QProcess recorder;
        recorder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        recorder.setStandardOutputFile(file);
        startChild(recorder, QStringLiteral("parec"),
                   rawFormat() << "--device=rec.monitor" << QStringLiteral("--latency-msec=%1").arg(latencyMs));
        // Start once the recording flows, so nothing of the action is missed,
        // and just after the recorder wrote, so the end of what it wrote marks
        // the moment the action began (late by at most the recorder's latency).
        waitFor([&] { return QFileInfo(file).size() >= toneanalysis::Rate / 5; });
        const qint64 before = QFileInfo(file).size();
        waitFor([&] { return QFileInfo(file).size() > before; }, 1000, 1);
        const double actionMs = double(QFileInfo(file).size()) / 2 * 1000 / toneanalysis::Rate;
        action();
        QThread::msleep(ulong(tailMs));
        // SIGINT makes the recorder write out what it still holds.
        ::kill(pid_t(recorder.processId()), SIGINT);
        if (!recorder.waitForFinished(5000))
            recorder.kill();
        return toneanalysis::Recording(readAll(file), actionMs);
    }

private:
    QString launch()
    {
        const QString socket = m_dir.filePath(QStringLiteral("runtime/native"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_dir.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("PULSE_STATE_PATH"), m_dir.filePath(QStringLiteral("home")));
        m_daemon.setProcessEnvironment(env);
        const QString log = m_dir.filePath(QStringLiteral("server.log"));
        m_daemon.setStandardErrorFile(log);
        startChild(m_daemon, QStringLiteral("pulseaudio"),
                   {"-n", "--daemonize=no", "--exit-idle-time=-1", "--disable-shm=true", "--use-pid-file=no",
                    "--realtime=false", "--high-priority=false", "--no-cpu-limit=true", "--log-target=stderr",
                    "-L", "module-null-sink sink_name=rec rate=48000",
                    "-L", "module-native-protocol-unix auth-anonymous=1 socket=" + socket});
        if (!waitFor([] { return pactl({"info"}).has_value(); }))
            return QStringLiteral("server did not start: ") + readAll(log);

        return m_keeper.state() == QProcess::NotRunning ? startKeeper() : QString();
    }

public:
    // The null sink's configured latency in ms, as the server reports it; -1 when it does not.
    static int sinkLatencyMs()
    {
        const QString sinks = pactl({"list", "sinks"}).value_or(QString());
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("configured (\\d+) usec")).match(sinks);
        return m.hasMatch() ? int(m.captured(1).toLongLong() / 1000) : -1;
    }

private:
    QString startKeeper()
    {
        m_keeper.setStandardInputFile(QStringLiteral("/dev/zero"));
        m_keeper.setProcessChannelMode(QProcess::ForwardedChannels);
        startChild(m_keeper, QStringLiteral("pacat"), rawFormat() << "--latency-msec=20");
        if (!waitFor([] { return pactl({"list", "short", "sinks"}).value_or(QString()).contains("RUNNING"); }))
            return QStringLiteral("the null sink does not run");
        return {};
    }

    static void stopProcess(QProcess &process)
    {
        process.terminate();
        if (!process.waitForFinished(3000))
            process.kill();
        process.waitForFinished(1000);
    }

    static QByteArray readAll(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static QStringList rawFormat() { return {"--raw", "--format=s16le", "--rate=48000", "--channels=1"}; }

    static std::optional<QString> pactl(const QStringList &args)
    {
        QProcess p;
        p.start(QStringLiteral("pactl"), args);
        if (!p.waitForFinished(5000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return std::nullopt;
        return QString::fromLocal8Bit(p.readAllStandardOutput());
    }

    static bool waitFor(const std::function<bool()> &ready, int timeoutMs = 10000, int stepMs = 20)
    {
        QElapsedTimer clock;
        clock.start();
        while (!ready()) {
            if (clock.hasExpired(timeoutMs))
                return false;
            QThread::msleep(ulong(stepMs));
        }
        return true;
    }

    // Children die with the test, even when it crashes.
    static void startChild(QProcess &process, const QString &program, const QStringList &args)
    {
        process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        process.start(program, args);
        process.waitForStarted();
    }

    QTemporaryDir m_dir;
    QProcess m_daemon;
    QProcess m_keeper;
};
