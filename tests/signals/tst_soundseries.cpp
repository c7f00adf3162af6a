// SPDX-License-Identifier: GPL-3.0-or-later
// The emergency's series of pips: played from a timer, so nothing waits
// between them, ended by the next signal or by the hall going on.
#include "engine/soundpattern.h"
#include "signals/soundseries.h"
#include "support/operatorstates.h"
#include "support/windowfixture.h"

#include <QTest>

using namespace std::chrono_literals;

Q_DECLARE_METATYPE(Command)

class TestSoundSeries : public QObject
{
    Q_OBJECT
private slots:
    void firstAtOnceTheRestByTheTimer();
    void stopGivesUpTheRest();
    void stopOnTheBoard_data();
    void stopOnTheBoard();
};

void TestSoundSeries::firstAtOnceTheRestByTheTimer()
{
    RecordingSound sound;
    SoundSeries series;
    series.play(soundPattern(SoundSignal::Emergency));
    QCOMPARE(sound.take(), QStringList{QStringLiteral("alarm.wav")});
    int pips = 1;
    while (series.isPlaying()) {
        QCOMPARE(series.nextWait(), 200ms);
        series.playDue();
        QCOMPARE(sound.take(), QStringList{QStringLiteral("alarm.wav")});
        ++pips;
    }
    QCOMPARE(pips, 8);
    // At least five pips, the last of them 1.4 s after the first; none waited for.
    QCOMPARE(sound.sleptMs(), qint64(0));
    series.playDue();
    QCOMPARE(sound.take(), QStringList());
}

void TestSoundSeries::stopGivesUpTheRest()
{
    RecordingSound sound;
    SoundSeries series;
    series.play(soundPattern(SoundSignal::Emergency));
    series.playDue();
    series.stop();
    QVERIFY(!series.isPlaying());
    series.playDue();
    QCOMPARE(sound.take().size(), 2);
}

void TestSoundSeries::stopOnTheBoard_data()
{
    // How the series ends on the scoreboard: the resume's beep, Finish taking
    // "STOP" away, or running out.
    QTest::addColumn<Command>("then");
    QTest::addColumn<QString>("heard");
    QTest::newRow("resumed") << Command::Emergency << "beep@0";
    QTest::newRow("finished") << Command::Finish << "";
}

void TestSoundSeries::stopOnTheBoard()
{
    QFETCH(Command, then);
    QFETCH(QString, heard);
    WindowFixture f;
    f.configure("2", "3", "1");
    reach(f, "running");
    f.heard();
    const qint64 before = f.sound.nowMs();
    QVERIFY(f.w().perform(Command::Emergency));
    QCOMPARE(f.heard(), QStringLiteral("alarm@0"));
    QCOMPARE(f.sound.nowMs(), before); // the thread is free at once
    SoundSeries *series = f.w().soundSeries();
    QVERIFY(series && series->isPlaying());
    series->playDue();
    QCOMPARE(f.heard(), QStringLiteral("alarm@0"));
    QVERIFY(f.w().perform(then));
    QVERIFY(!series->isPlaying());
    QCOMPARE(f.heard(), heard);
}

QTEST_MAIN(TestSoundSeries)
#include "tst_soundseries.moc"
