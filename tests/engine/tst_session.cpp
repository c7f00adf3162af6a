// SPDX-License-Identifier: GPL-3.0-or-later
// The session of ends, the time of day between ends and make-up arrows, with
// no window: sessions driven through to their end, the ways an end closes,
// the operator's correction, the estimated finish, and the arrows made up.
#include "support/sequencefixture.h"
#include "support/timelinetables.h"

#include <QSignalSpy>
#include <QTest>

using Mode = VisibleScoreboard::Mode;
Q_DECLARE_METATYPE(Mode)
Q_DECLARE_METATYPE(SessionPlan)

namespace {

// A sequence whose wall clock moves one second with each tick, from 14:00:00.
struct SessionFixture : SequenceFixture {
    SessionFixture()
    {
        s().setWallClock([this] { return start.addSecs(seconds); });
        // Short ends: preparation 1, shooting 0: four ticks for two pairs, two for one.
        configure("1", "0", "0");
    }
    void tick()
    {
        ++seconds;
        SequenceFixture::tick();
    }
    void ticks(int count)
    {
        for (int i = 0; i < count; ++i)
            tick();
    }
    // Starts an end and runs it until it closes by itself.
    int runEnd()
    {
        s().perform(Command::Start);
        return ticksUntilIdle(*this);
    }
    QString corner() const { return endCountText(sequence.shown().endCount); }

    QDateTime start { QDate(2026, 12, 14), QTime(14, 0) };
    qint64 seconds = 0;
};

} // namespace

class TestSession : public QObject {
    Q_OBJECT
private slots:
    void withoutSessionNothingShows();
    void sessionsRunToTheirEnd_data();
    void sessionsRunToTheirEnd();
    void endCloses_data();
    void endCloses();
    void correctionAndNewSession();
    void estimatedFinish();
    void clockBetweenEnds();
    void makeUpArrows_data();
    void makeUpArrows();
    void makeUpBetweenEndsIsNotCounted();
    void makeUpRefused_data();
    void makeUpRefused();
    void stopInSessionAndMakeUp();
};

void TestSession::withoutSessionNothingShows()
{
    SessionFixture f;
    QSignalSpy changed(&f.s(), &Sequence::sessionChanged);
    for (int end = 0; end < 3; ++end)
        QVERIFY(f.runEnd() > 0);
    // As the scoreboard always was: no corner, no clock, the same description.
    QVERIFY(!f.s().shown().endCount.isShown());
    QVERIFY(f.s().shown().clock.isEmpty());
    QCOMPARE(describe(f.s().visible()),
        QStringLiteral("red [  0] red CD banner | phase 5 idle ends-ab, next preparation CD"));
    QCOMPARE(changed.count(), 0);
}

void TestSession::sessionsRunToTheirEnd_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<SessionPlan>("plan");
    QTest::addColumn<QStringList>("corners"); // before the first end, then after each
    QTest::newRow("AB, 2 practice + 3")
        << Mode::EndsAB << SessionPlan { 3, 2 }
        << QStringList { "Practice 1 of 2", "Practice 2 of 2", "End 1 of 3", "End 2 of 3",
               "End 3 of 3", "Session over" };
    QTest::newRow("without ends, 2") << Mode::Single << SessionPlan { 2, 0 }
                                     << QStringList { "End 1 of 2", "End 2 of 2", "Session over" };
    QTest::newRow("warm-up, 1 practice + 1")
        << Mode::Warmup << SessionPlan { 1, 1 }
        << QStringList { "Practice 1 of 1", "End 1 of 1", "Session over" };
    QTest::newRow("practice only")
        << Mode::EndsCD << SessionPlan { 0, 2 }
        << QStringList { "Practice 1 of 2", "Practice 2 of 2", "Session over" };
}

void TestSession::sessionsRunToTheirEnd()
{
    QFETCH(Mode, mode);
    QFETCH(SessionPlan, plan);
    QFETCH(QStringList, corners);
    SessionFixture f;
    f.choose(mode);
    f.s().setSessionPlan(plan);
    QCOMPARE(f.corner(), corners.first());
    for (qsizetype end = 1; end < corners.size(); ++end) {
        QVERIFY(f.s().perform(Command::Start));
        f.tick();
        // The end that runs is the one the corner named before it.
        QCOMPARE(f.corner(), corners.at(end - 1));
        QVERIFY(ticksUntilIdle(f) > 0);
        QCOMPARE(f.corner(), corners.at(end));
        QCOMPARE(f.s().session().closedCount(), qint16(end));
    }
    QVERIFY(f.s().session().isOver());
    QVERIFY(f.s().visible().endCount.over);
    // Start is offered still, and begins a new session.
    QCOMPARE(f.commands(), QStringList({ "Start", "PickUp" }));
    QVERIFY(f.s().perform(Command::Start));
    QCOMPARE(f.corner(), corners.first());
    QCOMPARE(f.s().session().closedCount(), qint16(0));
    QVERIFY(ticksUntilIdle(f) > 0);
    QCOMPARE(f.corner(), corners.at(1));
}

void TestSession::endCloses_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<int>("ticksBefore"); // ticks after Start before the command
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("closedThen"); // ends counted after one more tick
    QTest::addColumn<int>("closedIdle"); // once no end runs
    // Preparation 2, shooting 1: a two-pair end closes at tick 8, its second
    // preparation begins at tick 5.
    QTest::newRow("runs out") << Mode::EndsAB << 7 << "" << 1 << 1;
    QTest::newRow("Finish before the first tick") << Mode::EndsAB << 0 << "finish" << 0 << 0;
    QTest::newRow("Finish after the first tick") << Mode::EndsAB << 1 << "finish" << 1 << 1;
    QTest::newRow("Next in the second preparation") << Mode::EndsAB << 5 << "next" << 1 << 1;
    QTest::newRow("Next in the first preparation") << Mode::EndsAB << 1 << "next" << 0 << 1;
    QTest::newRow("warm-up abandoned by Next") << Mode::Warmup << 5 << "next" << 1 << 1;
    QTest::newRow("warm-up closed by Next") << Mode::Warmup << 7 << "next" << 1 << 1;
    QTest::newRow("without ends, Next restarts") << Mode::Single << 1 << "next" << 0 << 1;
}

void TestSession::endCloses()
{
    QFETCH(Mode, mode);
    QFETCH(int, ticksBefore);
    QFETCH(QString, command);
    QFETCH(int, closedThen);
    QFETCH(int, closedIdle);
    SessionFixture f;
    f.choose(mode);
    f.configure("2", "1", "0");
    f.s().setSessionPlan({ 5, 0 });
    QVERIFY(f.s().perform(Command::Start));
    f.ticks(ticksBefore);
    if (!command.isEmpty())
        QVERIFY(f.s().perform(*commandFromName(command)));
    f.tick();
    QCOMPARE(int(f.s().session().closedCount()), closedThen);
    for (int n = 0; n < 20 && f.state().running == 1 && !f.state().in(Phase::EndOver); ++n)
        f.tick();
    f.ticks(2); // ticks after the close count nothing more
    QCOMPARE(int(f.s().session().closedCount()), closedIdle);
}

void TestSession::correctionAndNewSession()
{
    SessionFixture f;
    f.s().setSessionPlan({ 20, 2 });
    QSignalSpy changed(&f.s(), &Sequence::sessionChanged);
    f.s().correctEndCount(5);
    QCOMPARE(f.corner(), QStringLiteral("End 4 of 20"));
    QCOMPARE(changed.count(), 1);
    f.s().correctEndCount(1);
    QCOMPARE(f.corner(), QStringLiteral("Practice 2 of 2"));
    f.s().correctEndCount(99); // no more than the plan has
    QCOMPARE(f.s().session().closedCount(), qint16(22));
    QCOMPARE(f.corner(), QStringLiteral("Session over"));
    f.s().setSessionPlan({ 24, 2 }); // more ends planned: the session goes on
    QCOMPARE(f.corner(), QStringLiteral("End 21 of 24"));
    f.s().newSession();
    QCOMPARE(f.corner(), QStringLiteral("Practice 1 of 2"));
    f.s().setSessionPlan({});
    QVERIFY(!f.s().shown().endCount.isShown());
}

void TestSession::estimatedFinish()
{
    SessionFixture f;
    f.s().setSessionPlan({ 3, 1 });
    QVERIFY(!f.s().session().estimatedFinish());
    f.seconds = 60; // the first end begins a minute after 14:00
    QCOMPARE(f.runEnd(), 4);
    // The first end began at 14:01:01 and closed at 14:01:04: four such take 12 s.
    QVERIFY(f.s().session().estimatedFinish());
    QCOMPARE(f.s().session().estimatedFinish()->time(), QTime(14, 1, 13));
    f.seconds += 56; // a break before the next end
    QCOMPARE(f.runEnd(), 4);
    // Two ends with the break between them closed 63 s after the first began.
    QCOMPARE(f.s().session().estimatedFinish()->time(), QTime(14, 3, 7));
    QCOMPARE(f.runEnd(), 4);
    QCOMPARE(f.runEnd(), 4);
    QVERIFY(f.s().session().isOver());
    // Once over, the time the last end closed.
    QCOMPARE(f.s().session().estimatedFinish()->time(), QTime(14, 2, 12));
}

void TestSession::clockBetweenEnds()
{
    SessionFixture f;
    f.s().setClockShown(true);
    QCOMPARE(f.s().shown().clock, QStringLiteral("14:00"));
    f.seconds = 59;
    f.tick();
    QCOMPARE(f.s().shown().clock, QStringLiteral("14:01"));
    // Gone at Start, before the first tick; the end runs without it.
    QVERIFY(f.s().perform(Command::Start));
    QVERIFY(f.s().shown().clock.isEmpty());
    f.tick();
    QVERIFY(f.s().shown().clock.isEmpty());
    QVERIFY(f.s().perform(Command::Pause));
    f.tick();
    QVERIFY(f.s().shown().clock.isEmpty()); // a pause is no break between ends
    QVERIFY(f.s().perform(Command::Pause));
    QVERIFY(ticksUntilIdle(f) > 0);
    QCOMPARE(f.s().shown().clock, QStringLiteral("14:01"));
    QVERIFY(describe(f.s().visible()).endsWith(QStringLiteral(" | clock 14:01")));
    f.s().setClockShown(false);
    QVERIFY(f.s().shown().clock.isEmpty());
}

void TestSession::makeUpArrows_data()
{
    QTest::addColumn<int>("arrows");
    QTest::addColumn<bool>("pairAb");
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<QString>("letters");
    QTest::newRow("one arrow, AB") << 1 << true << Mode::EndsAB << "AB";
    QTest::newRow("two arrows, CD") << 2 << false << Mode::EndsAB << "CD";
    QTest::newRow("three arrows, single group") << 3 << true << Mode::Single << "AB";
    QTest::newRow("two arrows in the warm-up") << 2 << false << Mode::Warmup << "CD";
}

void TestSession::makeUpArrows()
{
    QFETCH(int, arrows);
    QFETCH(bool, pairAb);
    QFETCH(Mode, mode);
    QFETCH(QString, letters);
    SessionFixture f;
    f.choose(mode);
    f.configure("2", "120", "30");
    QVERIFY(f.s().startMakeUp(qint16(arrows), pairAb));
    QVERIFY(f.s().isMakeUpRunning());
    QCOMPARE(f.commands(), QStringList({ "Pause", "Next", "Finish" }));
    f.heard();
    f.tick();
    // Its preparation, with the two beeps and the yellow lamp.
    QCOMPARE(f.screen(), QStringLiteral("yellow [  2] yellow %1").arg(letters));
    QCOMPARE(f.heard(), QStringLiteral("beep@0 beep@500"));
    f.tick();
    f.tick();
    // One period of 40 s an arrow, with its beep and green lamp.
    const int seconds = 40 * arrows;
    const QString lamp = seconds > 30 ? QStringLiteral("green") : QStringLiteral("yellow");
    QCOMPARE(f.screen(),
        QStringLiteral("green [%1] %2 %3")
            .arg(QString::number(seconds).rightJustified(3), lamp, letters));
    QCOMPARE(f.heard(), QStringLiteral("beep@0"));
    f.ticks(seconds - 30);
    QCOMPARE(f.screen(), QStringLiteral("yellow [ 30] yellow %1").arg(letters));
    f.ticks(29);
    QCOMPARE(f.screen(), QStringLiteral("yellow [  1] yellow %1").arg(letters));
    QCOMPARE(f.state().running, qint16(1));
    f.tick(); // the last second: the red lamp, its beep, the panel's time again
    QCOMPARE(f.screen(), QStringLiteral("red [120] red %1").arg(letters));
    QCOMPARE(f.heard(), QStringLiteral("beep@0"));
    QCOMPARE(f.state().running, qint16(0));
    QVERIFY(!f.s().isMakeUpRunning());
    QCOMPARE(f.state().swapOrder, 0);
    // The next end is the kind the panel gives, with the start-with pair.
    QVERIFY(f.s().perform(Command::Start));
    f.tick();
    QCOMPARE(f.screen(),
        QStringLiteral("yellow [  2] yellow %1").arg(mode == Mode::EndsCD ? "CD" : "AB"));
}

void TestSession::makeUpBetweenEndsIsNotCounted()
{
    SessionFixture f;
    f.configure("3", "0", "0");
    f.s().setSessionPlan({ 3, 0 });
    QVERIFY(f.runEnd() > 0);
    QCOMPARE(f.corner(), QStringLiteral("End 2 of 3"));
    const qint32 rotation = f.state().swapOrder;
    // Made up by the pair that shot first, closed early by Next in the shooting.
    QVERIFY(f.s().startMakeUp(1, true));
    f.tick();
    QVERIFY(f.s().perform(Command::Next)); // from the preparation to the shooting
    f.tick();
    f.tick();
    QCOMPARE(f.screen(), QStringLiteral("green [ 40] green AB"));
    QVERIFY(f.s().perform(Command::Next));
    f.heard();
    f.tick();
    QCOMPARE(f.screen(), QStringLiteral("red [  0] red AB"));
    QCOMPARE(f.heard(), QStringLiteral("beep@0"));
    QVERIFY(!f.s().isMakeUpRunning());
    // Finish on a second make-up ends it too; neither is counted.
    QVERIFY(f.s().startMakeUp(2, false));
    f.tick();
    QVERIFY(f.s().perform(Command::Finish));
    f.tick();
    QVERIFY(!f.s().isMakeUpRunning());
    QCOMPARE(f.corner(), QStringLiteral("End 2 of 3"));
    QCOMPARE(f.state().swapOrder, rotation);
    // The session goes on where it was, the rotation too.
    QVERIFY(f.runEnd() > 0);
    QCOMPARE(f.corner(), QStringLiteral("End 3 of 3"));
}

void TestSession::makeUpRefused_data()
{
    QTest::addColumn<int>("arrows");
    QTest::addColumn<bool>("running");
    QTest::newRow("no arrows") << 0 << false;
    QTest::newRow("more than the count can show") << 25 << false;
    QTest::newRow("during an end") << 1 << true;
}

void TestSession::makeUpRefused()
{
    QFETCH(int, arrows);
    QFETCH(bool, running);
    SessionFixture f;
    if (running)
        QVERIFY(f.s().perform(Command::Start));
    const SequenceState before = f.state();
    QVERIFY(!f.s().startMakeUp(qint16(arrows), true));
    QVERIFY(!f.s().isMakeUpRunning());
    QCOMPARE(f.state().running, before.running);
    QCOMPARE(f.state().shootSeconds, before.shootSeconds);
}

void TestSession::stopInSessionAndMakeUp()
{
    // The emergency stop holds a session's end and a make-up alike: the stopped
    // seconds count for nothing, and each closes and counts as it would have.
    SessionFixture f;
    f.configure("3", "0", "0");
    f.s().setSessionPlan({ 2, 0 });
    QVERIFY(f.s().perform(Command::Start));
    f.ticks(2);
    QVERIFY(f.s().perform(Command::Emergency));
    const QString frozen = f.screen();
    QVERIFY2(frozen.endsWith(QStringLiteral(" STOP")), qPrintable(frozen));
    f.ticks(5);
    QCOMPARE(f.screen(), frozen);
    QCOMPARE(f.corner(), QStringLiteral("End 1 of 2"));
    QVERIFY(f.s().perform(Command::Emergency));
    QVERIFY(ticksUntilIdle(f) > 0);
    QCOMPARE(f.corner(), QStringLiteral("End 2 of 2"));

    // Made up between ends, stopped in its shooting: the count goes on from where it froze.
    QVERIFY(f.s().startMakeUp(1, true));
    f.tick();
    QVERIFY(f.s().perform(Command::Next)); // on to the shooting
    f.ticks(3);
    const QString shooting = f.screen();
    QVERIFY(f.s().perform(Command::Emergency));
    f.ticks(4);
    QVERIFY(f.s().perform(Command::Emergency));
    QCOMPARE(f.screen(), shooting);
    f.tick();
    QVERIFY2(f.screen() != shooting, qPrintable(f.screen()));
    QVERIFY(f.s().perform(Command::Finish));
    f.tick();
    QVERIFY(!f.s().isMakeUpRunning());
    QCOMPARE(f.corner(), QStringLiteral("End 2 of 2"));

    // The last end, stopped and given up: Finish closes it, and the session is over.
    QVERIFY(f.s().perform(Command::Start));
    f.ticks(2);
    QVERIFY(f.s().perform(Command::Emergency));
    QVERIFY(f.s().perform(Command::Finish));
    QVERIFY(!f.s().inEmergency());
    QCOMPARE(f.corner(), QStringLiteral("Session over"));
}

QTEST_GUILESS_MAIN(TestSession)
#include "tst_session.moc"
