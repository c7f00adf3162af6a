// SPDX-License-Identifier: GPL-3.0-or-later
// The sound layer against a real sound server: a private PulseAudio server
// whose null sink is recorded, so the tests hear what the audience would.
// A null sink adds its own, varying latency, so only what is heard, its
// order, spacing and length are checked, never absolute start times.
#include "mainwindow/frmtimer.h"
#include "pulseserver.h"
#include "reliability/support/instrumented.h"
#include "soundchild.h"
#include "signals/soundplayer.h"

#include <QTest>

using namespace toneanalysis;
using Signal = void (Sequence::*)();
using Tones = QList<Stretch>;
Q_DECLARE_METATYPE(Signal)

class TestRealSound : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void patterns_data();
    void patterns();
    void unplayableFilePlaysAlert_data();
    void unplayableFilePlaysAlert();
    void noAlertSoundMeansSilence();
    void newSoundCutsOffTheOld_data();
    void newSoundCutsOffTheOld();
    void fileIsHeardAsItIsNow();
    void serverComingBackIsUsed();
    void slowSinkLosesNoBeep_data();
    void slowSinkLosesNoBeep();

private:
    std::unique_ptr<PulseServer> m_server;
    QString m_samples; // the folder of the program's sample sounds
    QString m_startDir;
    QTemporaryDir m_scratch;
};

namespace {

constexpr double BeepHz = 1000;
constexpr double BeepMs = 280;
constexpr double PitchTolerance = 0.03;
constexpr double LengthToleranceMs = 40;
constexpr double SpacingToleranceMs = 60;
// How late the first sound may be heard after the call that plays it: the
// null sink's own latency, kept near 10 ms by the stream of silence, the
// recorder's, and the player's hand-over to its thread.
const double LatestOnsetMs = double(hangLimitMs(100, 5));
constexpr std::chrono::milliseconds PatientWait{3000};
const char *const Missing = "no-such-sound.wav";
// A recorder that asks for little latency would speed up an idle null sink.
constexpr int IdleRecorderLatencyMs = 2000;
// Its two seconds of latency, the pattern's second and the last beep, and some to spare.
constexpr int IdleTailMs = 4500;

// Plays and waits long enough to learn whether the sound started.
qint32 playAndLearn(SoundPlayer &player, const QString &name)
{
    player.play(QFile::encodeName(name).constData());
    return player.outcome(PatientWait);
}

bool near(double value, double expected, double tolerance)
{
    return std::abs(value - expected) <= tolerance;
}

bool pitchIs(const Stretch &tone, double hz)
{
    return near(tone.hz, hz, hz * PitchTolerance);
}

QString describe(const Tones &tones)
{
    QStringList parts;
    for (const Stretch &t : tones)
        parts << QStringLiteral("%1 Hz for %2 ms at %3").arg(qRound(t.hz)).arg(t.lengthMs).arg(t.startMs);
    return QStringLiteral("heard [") + parts.join(QStringLiteral("; ")) + u']';
}

// Empty when `heard` matches `expected` in pitch, length and spacing (start
// times are taken from the first tone); else what differs.
QString matchTones(const Tones &heard, const Tones &expected)
{
    if (heard.size() != expected.size())
        return QStringLiteral("%1 tones, expected %2; ").arg(heard.size()).arg(expected.size()) + describe(heard);
    for (qsizetype i = 0; i < heard.size(); ++i) {
        const double offset = heard[i].startMs - heard[0].startMs;
        if (!pitchIs(heard[i], expected[i].hz) || !near(heard[i].lengthMs, expected[i].lengthMs, LengthToleranceMs)
            || !near(offset, expected[i].startMs, SpacingToleranceMs))
            return QStringLiteral("tone %1 differs; ").arg(i) + describe(heard);
    }
    return {};
}

bool hasToneAt(const Tones &tones, double hz)
{
    return std::any_of(tones.begin(), tones.end(), [hz](const Stretch &t) { return pitchIs(t, hz); });
}

double totalMs(const Tones &tones)
{
    double ms = 0;
    for (const Stretch &t : tones)
        ms += t.lengthMs;
    return ms;
}

} // namespace

void TestRealSound::initTestCase()
{
    // A missing server fails the suite: a skip would read as a pass.
    QVERIFY2(PulseServer::available(), "no PulseAudio server program installed (scripts/install-deps test)");
    for (const char *tool : {"pactl", "pacat", "parec"})
        QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(), tool);
    const QString beep = QFINDTESTDATA("../../resources/sounds/beep.wav");
    QVERIFY(!beep.isEmpty());
    m_samples = QFileInfo(beep).absolutePath();
    m_startDir = QDir::currentPath();

    m_server = std::make_unique<PulseServer>();
    const QString error = m_server->start();
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

void TestRealSound::cleanupTestCase()
{
    QDir::setCurrent(m_startDir);
    m_server.reset();
}

void TestRealSound::patterns_data()
{
    QTest::addColumn<Signal>("signal");
    QTest::addColumn<Tones>("tones");
    QTest::addColumn<int>("blockedMs");

    const auto beep = [](double at) { return Stretch{at, BeepMs, BeepHz}; };
    QTest::newRow("BeepOnce") << &Sequence::BeepOnce << Tones{beep(0)} << 0;
    QTest::newRow("BeepTwice") << &Sequence::BeepTwice << Tones{beep(0), beep(500)} << 500;
    QTest::newRow("sonidofinal") << &Sequence::sonidofinal << Tones{beep(0), beep(500), beep(1000)} << 1001;
    // The pause sound: a falling two-tone, well below the beep.
    QTest::newRow("pause signal") << &Sequence::PauseSignal << Tones{{0, 180, 660}, {180, 240, 440}} << 0;
}

// The window's signals through the real layer, with the program's sample
// sounds found by bare name in the current directory: every beep is heard
// whole, at its pitch, 500 ms apart, and nothing else is heard.
void TestRealSound::patterns()
{
    QFETCH(Signal, signal);
    QFETCH(Tones, tones);
    QFETCH(int, blockedMs);

    QVERIFY(QDir::setCurrent(m_samples));
    frmTimer w(ScreenMetrics::ofPixels(1024, 768, 15));
    qint64 blocked = 0;
    const Recording heard = m_server->record([&] {
        QElapsedTimer clock;
        clock.start();
        (w.sequence().*signal)();
        blocked = clock.elapsed();
    }, 700);

    const QString mismatch = matchTones(heard.tones(), tones);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    QVERIFY2(near(heard.loudMs(), totalMs(tones), SpacingToleranceMs), qPrintable(describe(heard.tones())));
    const double onsetMs = heard.tones().first().startMs - heard.actionMs();
    // A tone is found from the first analysis window it touches, so up to one
    // window before it truly starts.
    QVERIFY2(onsetMs >= -toneanalysis::WindowMs && onsetMs <= LatestOnsetMs, qPrintable(QStringLiteral("heard %1 ms after the call").arg(onsetMs)));
    // Only the waits between beeps hold the caller up, never the sound itself.
    QVERIFY2(blocked >= blockedMs && blocked < blockedMs + hangLimitMs(150, 3), qPrintable(QString::number(blocked)));
}

void TestRealSound::unplayableFilePlaysAlert_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content"); // written to `name` unless null

    QTest::newRow("missing") << Missing << QByteArray();
    QTest::newRow("not a sound") << "beep.wav" << QByteArray("RIFF? no, a note about beeps\n");
    QTest::newRow("empty file") << "beep.wav" << QByteArray("");
    // A real 1000 Hz tone, but in 24-bit samples, which the server's decoder
    // does not read: the alert plays, not the tone and not a sample sound.
    QTest::newRow("24-bit samples") << "beep.wav" << toneWav(BeepHz, 300, 24);
}

void TestRealSound::unplayableFilePlaysAlert()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);

    QTemporaryDir here;
    QVERIFY(QDir::setCurrent(here.path()));
    if (!content.isNull()) {
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
    }
    SoundPlayer player;
    qint32 result = 0;
    const Recording heard = m_server->record([&] { result = playAndLearn(player, name); }, 700);

    QCOMPARE(result, 1);
    // The theme's bell: short, of changing pitch.
    QVERIFY2(heard.loudMs() >= 50 && heard.loudMs() <= 500, qPrintable(QString::number(heard.loudMs())));
    QVERIFY2(!hasToneAt(heard.tones(), BeepHz), qPrintable(describe(heard.tones())));
}

// Without a sound theme there is no alert sound to fall back on: nothing is
// heard and the result says nothing started, while a real file still plays.
// Without a sound theme there is no alert sound to fall back on: a missing
// file plays nothing and its result says so, while a real file still plays.
// Run in a process of its own, as the sound library remembers for the whole
// process where it once found the theme's sounds.
void TestRealSound::noAlertSoundMeansSilence()
{
    QTemporaryDir empty;
    QProcessEnvironment env;
    for (const char *name : {"XDG_DATA_DIRS", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        env.insert(QString::fromLatin1(name), empty.path());
    env.insert(QString::fromLatin1(soundchild::PatientVariable), QStringLiteral("1"));
    const QStringList steps{Missing, QStringLiteral("wait:500"), m_samples + QStringLiteral("/beep.wav"),
                            QStringLiteral("wait:500")};

    soundchild::Outcome child;
    const Recording heard = m_server->record([&] { child = soundchild::runChild(steps, empty.path(), env); }, 500);

    QVERIFY(child.finished);
    QCOMPARE(child.printed, QByteArray());
    QCOMPARE(child.results, (QList<qint32>{0, -1, 1, -1}));
    // Only the beep is heard.
    const Tones tones = heard.tones();
    QVERIFY2(tones.size() == 1 && pitchIs(tones.first(), BeepHz), qPrintable(describe(tones)));
    QVERIFY2(near(heard.loudMs(), BeepMs, LengthToleranceMs), qPrintable(describe(heard.sounds())));
}

void TestRealSound::newSoundCutsOffTheOld_data()
{
    QTest::addColumn<QString>("next");
    QTest::addColumn<double>("nextHz"); // 0: the alert sound

    QTest::newRow("by another file") << QStringLiteral("beep.wav") << BeepHz;
    QTest::newRow("by the alert sound") << QString::fromLatin1(Missing) << 0.0;
}

// A 1.5 s tone is cut off 300 ms in by the next sound, which plays whole.
void TestRealSound::newSoundCutsOffTheOld()
{
    QFETCH(QString, next);
    QFETCH(double, nextHz);

    const QString longTone = m_scratch.filePath(QStringLiteral("long.wav"));
    QVERIFY(writeFile(longTone, toneWav(600, 1500)));
    QVERIFY(QDir::setCurrent(m_samples));
    SoundPlayer player;
    QList<qint32> results;
    const Recording heard = m_server->record([&] {
        results << playAndLearn(player, longTone);
        QThread::msleep(300);
        results << playAndLearn(player, next);
    }, 1500);

    QCOMPARE(results, (QList<qint32>{1, 1}));
    const Tones tones = heard.tones();
    QVERIFY2(!tones.isEmpty() && pitchIs(tones.first(), 600), qPrintable(describe(tones)));
    QVERIFY2(near(tones.first().lengthMs, 300, SpacingToleranceMs), qPrintable(describe(tones)));
    const Tones after = tones.mid(1);
    QVERIFY2(!hasToneAt(after, 600), qPrintable(describe(tones)));
    if (nextHz > 0) {
        const QString mismatch = matchTones(tones, {{0, 300, 600}, {300, BeepMs, nextHz}});
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    } else {
        // The alert follows the cut tone, and the tone never comes back.
        const double afterCut = heard.loudMs() - tones.first().lengthMs;
        QVERIFY2(afterCut >= 50 && afterCut <= 500, qPrintable(describe(tones)));
    }
}

// One name, played four times while its file appears, changes and goes away:
// each play hears the file as it is at that moment.
void TestRealSound::fileIsHeardAsItIsNow()
{
    QTemporaryDir here;
    QVERIFY(QDir::setCurrent(here.path()));
    const QString name = QStringLiteral("signal.wav");
    SoundPlayer player;
    QList<qint32> results;
    bool written = true;
    const Recording heard = m_server->record([&] {
        const auto playThenWait = [&] {
            results << playAndLearn(player, name);
            QThread::msleep(500);
        };
        playThenWait();
        written = written && writeFile(name, toneWav(600, 150));
        playThenWait();
        written = written && writeFile(name, toneWav(1200, 150));
        playThenWait();
        written = written && QFile::remove(name);
        playThenWait();
    }, 200);

    QVERIFY(written);
    QCOMPARE(results, (QList<qint32>{1, 1, 1, 1}));
    const Tones tones = heard.tones();
    const QString mismatch = matchTones(tones, {{0, 150, 600}, {500, 150, 1200}});
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    // The alert before the file appeared and after it went away.
    const QList<Stretch> sounds = heard.sounds();
    QCOMPARE(sounds.size(), 4);
    QVERIFY(sounds.first().endMs() <= tones.first().startMs);
    QVERIFY(sounds.last().startMs >= tones.last().endMs());
}

// The desktop's sound server can stop and come back while the program runs
// (a session restarting it): meanwhile nothing starts, then sounds play again.
void TestRealSound::serverComingBackIsUsed()
{
    const QString beep = m_samples + QStringLiteral("/beep.wav");
    const QByteArray beepName = QFile::encodeName(beep);
    SoundPlayer player;
    QCOMPARE(playAndLearn(player, beep), 1);
    QCOMPARE(player.play(beepName.constData()), 1); // connected: says so at once

    m_server->stop();
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(playAndLearn(player, beep), 0);
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(player.play(beepName.constData()), 0); // knows the server is gone
    QCOMPARE(player.outcome(PatientWait), 0);

    const QString error = m_server->restart();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    qint32 result = 0;
    const Recording heard = m_server->record([&] { result = playAndLearn(player, beep); }, 600);
    QCOMPARE(result, 1);
    const QString mismatch = matchTones(heard.tones(), {{0, BeepMs, BeepHz}});
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void TestRealSound::slowSinkLosesNoBeep_data()
{
    QTest::addColumn<Signal>("signal");
    QTest::addColumn<int>("beeps");
    QTest::addColumn<bool>("busy"); // the sink kept running by a stream of silence
    for (const bool busy : {false, true}) {
        const char *sink = busy ? "busy sink" : "idle sink";
        QTest::addRow("BeepTwice, %s", sink) << &Sequence::BeepTwice << 2 << busy;
        QTest::addRow("sonidofinal, %s", sink) << &Sequence::sonidofinal << 3 << busy;
    }
}

// A sink left idle holds a new sound for up to two seconds before it is
// heard: each beep of a pattern is over by the clock when the next is
// called, so none may be cut off while it waits there. Every beep is heard
// whole, in its order, 500 ms after the one before.
void TestRealSound::slowSinkLosesNoBeep()
{
    QFETCH(Signal, signal);
    QFETCH(int, beeps);
    QFETCH(bool, busy);

    QString error = m_server->setBusy(busy);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(QDir::setCurrent(m_samples));
    frmTimer w(ScreenMetrics::ofPixels(1024, 768, 15));
    int latencyMs = -1;
    const Recording heard = m_server->record([&] {
        latencyMs = PulseServer::sinkLatencyMs();
        (w.sequence().*signal)();
    }, busy ? 1000 : IdleTailMs, busy ? 20 : IdleRecorderLatencyMs);
    error = m_server->setBusy(true);
    QVERIFY2(error.isEmpty(), qPrintable(error));

    // The path is as slow or as quick as the row says.
    QVERIFY2(busy ? latencyMs >= 0 && latencyMs <= 100 : latencyMs >= 1000, qPrintable(QString::number(latencyMs)));
    Tones expected;
    for (int i = 0; i < beeps; ++i)
        expected << Stretch{500.0 * i, BeepMs, BeepHz};
    if (busy) {
        const QString mismatch = matchTones(heard.tones(), expected);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        QVERIFY2(near(heard.loudMs(), totalMs(expected), SpacingToleranceMs),
                 qPrintable(describe(heard.sounds())));
        return;
    }
    // An idle sink gives each new stream its own latency, the later ones
    // shorter as it wakes, so beeps called 500 ms apart may come out closer,
    // even overlapping. None may be lost: a beep cut off before it was heard
    // leaves one beep's worth of sound; here there must be nearly all of them.
    const double loudMs = heard.loudMs();
    QVERIFY2(loudMs >= (beeps - 0.5) * BeepMs && loudMs <= totalMs(expected) + SpacingToleranceMs,
             qPrintable(describe(heard.sounds())));
    for (const auto &tone : heard.tones())
        QVERIFY2(near(tone.hz, BeepHz, BeepHz / 10), qPrintable(describe(heard.tones())));
}

int main(int argc, char *argv[])
{
    if (soundchild::requested())
        return soundchild::run(argc, argv);
    QApplication app(argc, argv);
    TestRealSound test;
    return QTest::qExec(&test, argc, argv);
}


#include "tst_realsound.moc"
