// SPDX-License-Identifier: GPL-3.0-or-later
#include "privatesoundserver.h"

#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>
#include <csignal>

namespace {

constexpr const char *Sink = "board";

} // namespace

PrivateSoundServer::PrivateSoundServer()
{
    qputenv("PULSE_SERVER", "unix:" + m_runtime.filePath(QStringLiteral("pulse/native")).toLocal8Bit());
}

PrivateSoundServer::~PrivateSoundServer()
{
    kill();
}

QProcessEnvironment PrivateSoundServer::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), m_runtime.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    env.insert(QStringLiteral("PULSE_SERVER"), qEnvironmentVariable("PULSE_SERVER"));
    return env;
}

bool PrivateSoundServer::answers() const
{
    // Ready once the sink is there: the socket may answer a moment before.
    QProcess sinks;
    sinks.setProcessEnvironment(environment());
    sinks.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("short"),
                                          QStringLiteral("sinks")});
    return sinks.waitForFinished(5000) && sinks.exitStatus() == QProcess::NormalExit
           && sinks.exitCode() == 0 && sinks.readAllStandardOutput().contains(Sink);
}

bool PrivateSoundServer::start()
{
    m_server.setProcessEnvironment(environment());
    m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_server.start(QStringLiteral("pulseaudio"),
                   {"-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit",
                    "--use-pid-file=no", "--log-level=error",
                    "-L", QStringLiteral("module-null-sink sink_name=%1 rate=16000 channels=1").arg(Sink),
                    "-L", "module-native-protocol-unix"});
    if (!m_server.waitForStarted())
        return false;
    const QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired()) {
        if (!running())
            return false;
        if (answers()) {
            keepSinkAwake();
            return true;
        }
        QThread::msleep(100);
    }
    kill();
    return false;
}

void PrivateSoundServer::keepSinkAwake()
{
    // A null sink left to itself answers with seconds of latency; a stream of
    // silence keeps it near 10 ms, so a beep reaches the monitor at once.
    m_silence.setProcessEnvironment(environment());
    m_silence.setStandardInputFile(QStringLiteral("/dev/zero"));
    m_silence.start(QStringLiteral("pacat"),
                    {"--playback", QStringLiteral("--device=%1").arg(Sink), "--raw", "--format=s16le",
                     "--rate=16000", "--channels=1", "--latency-msec=10"});
    m_silence.waitForStarted();
}

void PrivateSoundServer::kill()
{
    for (QProcess *process : {&m_recorder, &m_silence, &m_server}) {
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished();
        }
    }
}

void PrivateSoundServer::startRecording()
{
    m_loudest = 0;
    m_recorded.clear();
    m_recorder.setProcessEnvironment(environment());
    // At the rate the tone analysis of the sound tests reads.
    m_recorder.start(QStringLiteral("parec"),
                     {QStringLiteral("--device=%1.monitor").arg(Sink), "--raw", "--format=s16le",
                      "--rate=48000", "--channels=1", "--latency-msec=10"});
    // Back only once the recording flows, so nothing played after is missed.
    if (m_recorder.waitForStarted())
        m_recorder.waitForReadyRead(5000);
}

void PrivateSoundServer::drain()
{
    qsizetype i = m_recorded.size() & ~qsizetype(1);
    m_recorded += m_recorder.readAllStandardOutput();
    for (; i + 1 < m_recorded.size(); i += 2) {
        const auto sample = qint16(quint8(m_recorded[i]) | quint8(m_recorded[i + 1]) << 8);
        m_loudest = std::max(m_loudest, std::abs(int(sample)));
    }
}

int PrivateSoundServer::loudestSoFar()
{
    drain();
    return m_loudest;
}

QByteArray PrivateSoundServer::stopRecording()
{
    // SIGINT, so that the recorder hands over what it holds before it ends.
    ::kill(pid_t(m_recorder.processId()), SIGINT);
    m_recorder.waitForFinished(5000);
    drain();
    return m_recorded;
}
