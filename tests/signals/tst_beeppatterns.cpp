// SPDX-License-Identifier: GPL-3.0-or-later
// The four sound signals, as the sound layer sees them: which file is played,
// with which flags, and when, on the stand-in's virtual clock.
#include "support/windowfixture.h"

#include <QTest>

using Signal = void (Sequence::*)();
using Plays = QList<RecordingSound::Play>;
Q_DECLARE_METATYPE(Signal)

class TestBeepPatterns : public QObject
{
    Q_OBJECT
private slots:
    void pattern_data();
    void pattern();
};

namespace {

// The clock is moved on first, so the times show they run from the call.
constexpr qint64 T = 7000;

RecordingSound::Play beepAt(qint64 ms)
{
    return {QStringLiteral("beep.wav"), 1, T + ms};
}

} // namespace

// Shown by QCOMPARE when the plays differ.
char *toString(const RecordingSound::Play &play)
{
    return QTest::toString(QStringLiteral("%1 flags %2 at %3 ms").arg(play.name).arg(play.flags).arg(play.atMs));
}

void TestBeepPatterns::pattern_data()
{
    QTest::addColumn<Signal>("signal");
    QTest::addColumn<Plays>("plays");
    QTest::addColumn<qint64>("blockedMs");

    QTest::newRow("BeepOnce") << &Sequence::BeepOnce << Plays{beepAt(0)} << qint64(0);
    QTest::newRow("BeepTwice") << &Sequence::BeepTwice << Plays{beepAt(0), beepAt(500)} << qint64(500);
    QTest::newRow("sonidofinal") << &Sequence::sonidofinal
                                 << Plays{beepAt(1), beepAt(501), beepAt(1001)} << qint64(1001);
    QTest::newRow("pause signal") << &Sequence::PauseSignal
                                  << Plays{{QStringLiteral("beep1.wav"), 1, T}} << qint64(0);
}

void TestBeepPatterns::pattern()
{
    QFETCH(Signal, signal);
    QFETCH(Plays, plays);
    QFETCH(qint64, blockedMs);

    WindowFixture f;
    f.sound.clear();
    QVERIFY(f.sound.nowMs() < T);
    f.sound.sleep(quint32(T - f.sound.nowMs()));

    (f.w().sequence().*signal)();

    QCOMPARE(f.sound.plays(), plays);
    // The call returns when its last wait is over, right after its last play:
    // nothing waits for a sound to end.
    QCOMPARE(f.sound.nowMs() - T, blockedMs);
    QCOMPARE(f.sound.plays().last().atMs, f.sound.nowMs());
}

QTEST_MAIN(TestBeepPatterns)
#include "tst_beeppatterns.moc"
