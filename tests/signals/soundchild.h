// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A test program can start itself again as a small player, to try the real
// sound layer in a process of its own: with an environment of its choosing,
// and with everything the process prints captured. Each step is a window
// signal ("BeepOnce", "BeepTwice", "sonidofinal", "PauseSignal"), a wait
// ("wait:MS", through Sleep) or a sound name played with sndPlaySoundA; the
// child writes one line per step, the
// result and the milliseconds the step took, to a report file.

#include "mainwindow/frmtimer.h"
#include "signals/module1.h"
#include "signals/soundplayer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <chrono>
#include <memory>
#include <optional>

namespace soundchild {

constexpr const char *ReportVariable = "TARVELON_TEST_SOUND_REPORT";
// Set to make the child wait for every outcome instead of a few milliseconds.
constexpr const char *PatientVariable = "TARVELON_TEST_SOUND_PATIENT";

inline bool requested()
{
    return qEnvironmentVariableIsSet(ReportVariable);
}

// Routes sndPlaySoundA to a player that waits long enough to learn whether
// the sound started.
class PatientSound : public Module1::InstalledBackend
{
public:
    qint32 play(const char *name, quint32) override
    {
        m_player.play(name);
        return m_player.outcome(std::chrono::milliseconds(3000));
    }
    void sleep(quint32 ms) override { QThread::msleep(ms); }

private:
    SoundPlayer m_player;
};

// Milliseconds on the machine's monotonic clock, which parent and child share.
inline qint64 steadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The child's main().
inline int run(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QFile report(qEnvironmentVariable(ReportVariable));
    if (!report.open(QIODevice::WriteOnly))
        return 2;
    std::optional<PatientSound> patient;
    if (qEnvironmentVariableIsSet(PatientVariable))
        patient.emplace();
    std::unique_ptr<frmTimer> window;
    const QMap<QString, void (Sequence::*)()> signalNamed{{"BeepOnce", &Sequence::BeepOnce},
                                                           {"BeepTwice", &Sequence::BeepTwice},
                                                           {"sonidofinal", &Sequence::sonidofinal},
                                                           {"PauseSignal", &Sequence::PauseSignal}};
    for (const QString &step : QApplication::arguments().mid(1)) {
        const auto signal = signalNamed.value(step);
        if (signal && !window)
            window = std::make_unique<frmTimer>(ScreenMetrics::ofPixels(1024, 768, 15));
        QElapsedTimer clock;
        clock.start();
        qint32 result = -1;
        if (signal)
            (window->sequence().*signal)();
        else if (step.startsWith(QStringLiteral("wait:")))
            Module1::Sleep(step.mid(5).toUInt());
        else
            result = Module1::sndPlaySoundA(step.toLocal8Bit().constData(), Module1::SND_ASYNC);
        report.write(QByteArray::number(result) + ' ' + QByteArray::number(clock.elapsed()) + '\n');
    }
    // From here the process only ends: the window and the sound player go.
    report.write("leaving " + QByteArray::number(steadyMs()) + '\n');
    return 0;
}

struct Outcome
{
    bool finished = false;
    int exitCode = -1;
    QByteArray printed; // stdout and stderr together
    QList<qint32> results;
    QList<qint64> stepMs;
    qint64 totalMs = 0;
    qint64 exitMs = -1; // from the last step's end to the process's end
};

// Runs this test program as a child in `workDir` with `steps`; `env` is added
// to the current environment.
inline Outcome runChild(const QStringList &steps, const QString &workDir, const QProcessEnvironment &env)
{
    QTemporaryDir scratch;
    const QString reportPath = scratch.filePath(QStringLiteral("report"));
    QProcessEnvironment all = QProcessEnvironment::systemEnvironment();
    // A runtime folder of its own keeps the toolkit from warning about it.
    all.insert(QStringLiteral("XDG_RUNTIME_DIR"), scratch.path());
    all.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    all.insert(env);
    all.insert(QString::fromLatin1(ReportVariable), reportPath);

    QProcess child;
    child.setProcessEnvironment(all);
    child.setWorkingDirectory(workDir);
    child.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer clock;
    clock.start();
    child.start(QCoreApplication::applicationFilePath(), steps);
    Outcome outcome;
    outcome.finished = child.waitForFinished(30000);
    outcome.totalMs = clock.elapsed();
    const qint64 endedAt = steadyMs();
    if (!outcome.finished)
        child.kill();
    child.waitForFinished(1000);
    outcome.exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    outcome.printed = child.readAll();

    QFile report(reportPath);
    if (report.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : report.readAll().split('\n')) {
            const QList<QByteArray> fields = line.split(' ');
            if (fields.value(0) == "leaving") {
                outcome.exitMs = endedAt - fields[1].toLongLong();
            } else if (fields.size() == 2) {
                outcome.results << fields[0].toInt();
                outcome.stepMs << fields[1].toLongLong();
            }
        }
    }
    return outcome;
}

} // namespace soundchild
