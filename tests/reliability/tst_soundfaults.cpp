// SPDX-License-Identifier: GPL-3.0-or-later
// The real sound layer under faults: no sound server when the program starts,
// the server killed and started again in the middle of an end, and a
// "beep.wav" that is missing, empty, cut short, not a WAV or very large.
// Every play must return at once and the scoreboard must keep its beat.
#include "reliability/support/privatesoundserver.h"
#include "reliability/support/instrumented.h"
#include "signals/soundplayer.h"
#include "signals/toneanalysis.h"
#include "support/windowfixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <functional>

class TestSoundFaults : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // Without a server: must come first, before any server ever ran.
    void noSoundServerAtStart();
    void badBeepFile_data();
    void badBeepFile();
    void serverKilledAndRestartedDuringAnEnd();

private:
    PrivateSoundServer m_server; // points the program at a server that is not yet there
    QTemporaryDir m_sounds;      // the current folder, where "beep.wav" is looked for
};

namespace {

// A play hands the sound to the player's thread and never waits for the server.
const qint64 AtOnceMs = hangLimitMs(50, 5);
// The sample "beep.wav": 1000 Hz for 280 ms.
constexpr double BeepHz = 1000;
constexpr int BeepMs = 280;

// Sends the program's sound calls to its real player and times each play;
// the waits between beeps are skipped, so the test does not wait for them.
class TimedRealSound : public Module1::InstalledBackend
{
public:
    TimedRealSound()
    {
        // Put the real backend back for a moment, to learn which it is.
        Module1::setBackend(nullptr);
        m_real = Module1::setBackend(this);
    }

    qint32 play(const char *name, quint32 flags) override
    {
        QElapsedTimer clock;
        clock.start();
        const qint32 started = m_real->play(name, flags);
        longestMs = std::max(longestMs, clock.elapsed());
        ++plays;
        startedPlays += started != 0 ? 1 : 0;
        results << started;
        if (learnNext) {
            // Whether this play really sounded, and time for it to be heard
            // whole before the next one cuts it off.
            learnNext = false;
            learned = SoundPlayer::instance().outcome(std::chrono::milliseconds(3000));
            QThread::msleep(BeepMs + 150);
        }
        return started;
    }
    void sleep(quint32) override {}

    qint64 longestMs = 0;
    int plays = 0;
    int startedPlays = 0;
    QList<qint32> results; // of every play, in order
    bool learnNext = false; // wait for the next play's outcome into `learned`
    qint32 learned = -1;

private:
    Module1::Backend *m_real = nullptr;
};

// One end with preparation 2, shooting 3, warning 1 (twelve ticks) and a
// Pick up arrows after it; `at` runs before each tick with the tick's number.
QStringList playOneEnd(WindowFixture &f, const std::function<void(int)> &at = [](int) {})
{
    f.configure("2", "3", "1");
    f.w().onCmdStartClick();
    QStringList screens;
    for (int tick = 1; tick <= 13; ++tick) {
        at(tick);
        f.tick();
        screens << f.screen() + " " + f.phaseLabel();
    }
    f.w().onCmdRecogerClick();
    return screens;
}

// The screens of that end as the recorded sound layer gives them.
QStringList expectedEnd()
{
    WindowFixture reference;
    return playOneEnd(reference);
}

QByteArray wavHeader(quint32 dataBytes)
{
    QByteArray h("RIFF");
    const auto put32 = [&h](quint32 v) { h.append(reinterpret_cast<const char *>(&v), 4); };
    const auto put16 = [&h](quint16 v) { h.append(reinterpret_cast<const char *>(&v), 2); };
    put32(36 + dataBytes);
    h.append("WAVEfmt ");
    put32(16);
    put16(1);     // PCM
    put16(1);     // mono
    put32(16000); // samples a second
    put32(32000); // bytes a second
    put16(2);
    put16(16);
    h.append("data");
    put32(dataBytes);
    return h;
}

// Empty when the recording holds the sample beep first, whole and at its
// pitch; else what was heard.
QString heardBeepFirst(const QByteArray &recording)
{
    const QList<toneanalysis::Stretch> tones = toneanalysis::Recording(recording).tones();
    QStringList heard;
    for (const toneanalysis::Stretch &t : tones)
        heard << QStringLiteral("%1 Hz for %2 ms").arg(qRound(t.hz)).arg(t.lengthMs);
    const bool beep = !tones.isEmpty() && std::abs(tones.first().hz - BeepHz) <= BeepHz * 0.03
                      && std::abs(tones.first().lengthMs - BeepMs) <= 40;
    return beep ? QString() : QStringLiteral("heard [%1]").arg(heard.join(QStringLiteral("; ")));
}

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(content), content.size());
}

} // namespace

void TestSoundFaults::initTestCase()
{
    QVERIFY(m_sounds.isValid());
    QVERIFY(QDir::setCurrent(m_sounds.path()));
    QVERIFY(QFile::copy(QStringLiteral(TARVELON_SAMPLE_SOUNDS "/beep.wav"), "beep.wav"));
    QVERIFY(QFile::copy(QStringLiteral(TARVELON_SAMPLE_SOUNDS "/beep1.wav"), "beep1.wav"));
}

void TestSoundFaults::noSoundServerAtStart()
{
    QVERIFY(!m_server.running());
    const QStringList expected = expectedEnd();
    WindowFixture f;
    TimedRealSound sound;
    QCOMPARE(playOneEnd(f), expected);
    QVERIFY(sound.plays >= 10);
    QCOMPARE(sound.startedPlays, 0);
    QVERIFY2(sound.longestMs < AtOnceMs, qPrintable(QString::number(sound.longestMs)));
}

void TestSoundFaults::badBeepFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("present");

    const QByteArray tone = wavHeader(32000) + QByteArray(32000, '\x40');
    QTest::newRow("missing") << QByteArray() << false;
    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("header only") << wavHeader(32000) << true;
    QTest::newRow("cut short") << tone.left(tone.size() / 3) << true;
    QTest::newRow("not a WAV") << QByteArray("this is not a sound\n").repeated(100) << true;
    QTest::newRow("50 MB") << wavHeader(50'000'000) + QByteArray(50'000'000, '\0') << true;
}

void TestSoundFaults::badBeepFile()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, present);
    if (!m_server.running())
        QVERIFY(m_server.start());
    QFile::remove("beep.wav");
    if (present)
        writeFile("beep.wav", content);

    WindowFixture f;
    TimedRealSound sound;
    for (int i = 0; i < 3; ++i) {
        f.w().sequence().BeepOnce();
        f.w().sequence().BeepTwice();
        f.w().sequence().sonidofinal();
    }
    QVERIFY2(sound.longestMs < AtOnceMs, qPrintable(QString::number(sound.longestMs)));

    // The player is still there for a good file: its first play sounds.
    QFile::remove("beep.wav");
    QVERIFY(QFile::copy(QStringLiteral(TARVELON_SAMPLE_SOUNDS "/beep.wav"), "beep.wav"));
    m_server.startRecording();
    sound.learnNext = true;
    f.w().sequence().BeepOnce();
    const QByteArray heard = m_server.stopRecording();
    QCOMPARE(sound.learned, 1);
    const QString wrong = heardBeepFirst(heard);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

void TestSoundFaults::serverKilledAndRestartedDuringAnEnd()
{
    if (!m_server.running())
        QVERIFY(m_server.start());
    const QStringList expected = expectedEnd();
    WindowFixture f;
    TimedRealSound sound;
    // Connected and heard, as in a program that has been running a while.
    m_server.startRecording();
    sound.learnNext = true;
    f.w().sequence().BeepOnce();
    QCOMPARE(sound.learned, 1);
    QTRY_VERIFY_WITH_TIMEOUT(m_server.loudestSoFar() > 1000, 2000); // the recorder hands it over
    m_server.stopRecording();
    sound.startedPlays = 0;
    int startedBeforeKill = 0;
    QList<qint32> whileDown;
    const QStringList screens = playOneEnd(f, [&](int tick) {
        if (tick == 4) { // first pair shooting: its beep has just sounded
            startedBeforeKill = sound.startedPlays;
            sound.results.clear();
            m_server.kill();
        }
        if (tick == 8) { // second pair's preparation began with two beeps
            whileDown = sound.results;
            QVERIFY(m_server.start());
            m_server.startRecording();
            sound.learned = -1;
            sound.learnNext = true; // the shooting beep of tick 9
        }
    });
    const QByteArray heard = m_server.stopRecording();
    QCOMPARE(screens, expected); // the beat and the scoreboard are unaffected
    QVERIFY2(sound.longestMs < AtOnceMs, qPrintable(QString::number(sound.longestMs)));
    QVERIFY(startedBeforeKill > 0);
    // The player learns that the server is gone from the first sound after
    // it went (which cannot know it yet); no later sound is said to start.
    QVERIFY2(whileDown.size() >= 2, qPrintable(QString::number(whileDown.size())));
    QVERIFY(whileDown.mid(1).count(0) == whileDown.size() - 1);
    // The beeps come back with the server: the first one after it sounds.
    QCOMPARE(sound.learned, 1);
    const QString wrong = heardBeepFirst(heard);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

QTEST_MAIN(TestSoundFaults)
#include "tst_soundfaults.moc"
