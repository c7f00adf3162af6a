// SPDX-License-Identifier: GPL-3.0-or-later
// The sequence of ends with no window at all: the same timelines the
// scoreboard shows, the events that land inside a tick, the settings read at
// their moments, and the commands offered.
#include "support/sequencefixture.h"
#include "support/timelinetables.h"

#include <QSignalSpy>
#include <QTest>

using Mode = VisibleScoreboard::Mode;
// Lets Mode be the type of a test data column. The macro has to stand at global scope, outside any
// namespace.
Q_DECLARE_METATYPE(Mode)

class TestSequence : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs these slots in the order declared and calls a slot ending in _data first, to
    // fill the table for the test of the same name.
    void idleAtLoad();
    void timelines_data();
    void timelines();
    void endLengths_data();
    void endLengths();
    void advanceInStandardEnds_data();
    void advanceInStandardEnds();
    void pauseLandingInsideTickIsSignalledThere();
    void startLandingInsideClosingStepIsLost();
    void closedInsideTickStopsTheTick_data();
    void closedInsideTickStopsTheTick();
    void timesReadAtTheirMoments();
    void kindReadAfreshEveryTick();
    void offeredCommands_data();
    void offeredCommands();
    void offeredChangesAreSignalled();
    void visibleSentOncePerEvent();
    void soundsAnnouncedBeforeTheyPlay();
};

void TestSequence::idleAtLoad()
{
    SequenceFixture f;
    // With no end running the count shows the full shooting time, not the preparation.
    QCOMPARE(f.screen(), QStringLiteral("red [120] red AB"));
    QCOMPARE(f.commands(), QStringList({"Start", "PickUp"}));
    QCOMPARE(f.state().shootSeconds, qint16(120));
    QCOMPARE(f.state().warnSeconds, qint16(30));
    QCOMPARE(f.state().prepSeconds, qint16(20));
    QVERIFY(f.state().in(Phase::Ready));
}

void TestSequence::timelines_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<QList<TimelineTick>>("rows");
    QTest::newRow("AB") << Mode::EndsAB << twoPairEnd();
    // The warm-up shares the table of the standard end because both show the same ticks. What sets
    // them apart is the rotation, checked at the end of timelines().
    QTest::newRow("warm-up") << Mode::Warmup << twoPairEnd();
    QTest::newRow("without ends") << Mode::Single << singleEnd();
}

void TestSequence::timelines()
{
    QFETCH(Mode, mode);
    QFETCH(QList<TimelineTick>, rows);
    SequenceFixture f;
    f.choose(mode);
    f.configure("2", "3", "1");
    QVERIFY(f.s().perform(Command::Start));
    checkTimeline(f, rows);
    QCOMPARE(f.state().running, qint16(0));
    QVERIFY(f.s().shown().centreBanner);
    QCOMPARE(f.commands(), QStringList({"Start", "PickUp"}));
    // Only a standard end turns the rotation.
    QCOMPARE(f.state().swapOrder, mode == Mode::EndsAB ? 1 : 0);
}

void TestSequence::endLengths_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QString>("closed");
    // One half lasts 20 + 120 + 1 = 141 ticks, the last of them closing it, so two pairs take 282.
    // The closed screen keeps the letters of the pair that shot last and shows the full shooting
    // time again.
    QTest::newRow("AB") << Mode::EndsAB << 282 << "red [120] red CD";
    QTest::newRow("CD") << Mode::EndsCD << 282 << "red [120] red AB";
    QTest::newRow("warm-up") << Mode::Warmup << 282 << "red [120] red CD";
    QTest::newRow("without ends") << Mode::Single << 141 << "red [120] red AB";
}

void TestSequence::endLengths()
{
    QFETCH(Mode, mode);
    QFETCH(int, ticks);
    QFETCH(QString, closed);
    SequenceFixture f;
    f.choose(mode);
    f.s().start();
    QCOMPARE(ticksUntilIdle(f), ticks);
    QCOMPARE(f.screen(), closed);
    QVERIFY(f.state().in(Phase::EndOver));
}

void TestSequence::advanceInStandardEnds_data()
{
    // The shared rows come first because they also bring the columns, which must exist before a
    // row is added.
    addStandardAdvanceRows();
    // The first tick still opens A and B's preparation with its two beeps, then acts on the
    // advance in the same tick. It ends in phase 3, so the tick after it begins C and D's
    // preparation at the full 3.
    QTest::newRow("before the first tick") << 0 << "red [  3] yellow AB" << "beep@0 beep@500" << 3 << 0
                                           << "yellow [  3] yellow CD";
}

void TestSequence::advanceInStandardEnds()
{
    QFETCH(int, ticksBefore);
    QFETCH(QString, atAdvance);
    QFETCH(QString, heardThen);
    QFETCH(int, phaseThen);
    QFETCH(int, swapThen);
    QFETCH(QString, nextTick);
    SequenceFixture f;
    f.configure("3", "4", "1");
    f.s().start();
    f.ticks(ticksBefore);
    QVERIFY(f.s().perform(Command::Next));
    // Empties the record of sounds, so that the comparison below covers one tick.
    f.heard();
    f.tick();
    QCOMPARE(f.screen(), atAdvance);
    QCOMPARE(f.heard(), heardThen);
    QCOMPARE(int(f.state().phase), phaseThen);
    QCOMPARE(f.state().swapOrder, swapThen);
    QCOMPARE(f.state().advanceRequested, qint16(0));
    // A further tick shows that the advance was used up and the end now runs on normally.
    f.tick();
    QCOMPARE(f.screen(), nextTick);
}

void TestSequence::pauseLandingInsideTickIsSignalledThere()
{
    SequenceFixture f;
    f.s().start();
    f.ticks(2);
    f.heard();
    const QString number = f.s().shown().number;
    // The callback runs at the first point where the tick handles pending events, which comes
    // before the countdown. A pause arriving there is acted on in the same tick: red lamp, one
    // sound, and the count still at 19.
    f.atPendingEvents(1, [&] { f.s().perform(Command::Pause); });
    f.tick();
    QCOMPARE(f.heard(), QStringLiteral("beep1@0"));
    QCOMPARE(f.s().shown().lamp, Red);
    QCOMPARE(f.s().shown().number, number); // no countdown step in that tick
    QCOMPARE(f.state().pauseState, qint16(2));
}

void TestSequence::startLandingInsideClosingStepIsLost()
{
    SequenceFixture f;
    f.configure("1", "0", "0");
    f.s().start();
    // Times of 1 and 0 make each half two ticks, so the end closes at tick 4.
    f.ticks(3); // the next tick closes the end
    QString shownThere;
    // The second pending-events point lies inside the closing step, after the red 0 is shown but
    // before the end is settled. Start pressed there begins no new end.
    f.atPendingEvents(2, [&] {
        shownThere = f.screen(); // the red 0, in passing
        f.s().start();
    });
    f.tick();
    QCOMPARE(shownThere, QStringLiteral("red [  0] red CD"));
    QCOMPARE(f.state().running, qint16(0));
    QVERIFY(f.state().in(Phase::EndOver));
    QCOMPARE(f.commands(), QStringList({"Start", "PickUp"}));
}

void TestSequence::closedInsideTickStopsTheTick_data()
{
    QTest::addColumn<int>("nth");
    QTest::addColumn<QString>("label");
    QTest::newRow("pending-events step") << 1 << "";
    // An empty label means that the phase label must stay as it was, because the tick stops before
    // writing it. In the closing step the label 4 has already been written.
    QTest::newRow("closing step") << 2 << "4";
}

void TestSequence::closedInsideTickStopsTheTick()
{
    QFETCH(int, nth);
    QFETCH(QString, label);
    SequenceFixture f;
    f.configure("1", "1", "0");
    f.s().start();
    // Each half takes 1 + 1 + 1 ticks, so the end would close at tick 6.
    f.ticks(5); // the next tick closes the end
    const QString labelBefore = f.phaseLabel();
    f.heard();
    f.atPendingEvents(nth, [&] { f.close(); });
    f.tick();
    QCOMPARE(f.phaseLabel(), label.isEmpty() ? labelBefore : label);
    // Everything the close would have done is left undone: the phase and the running flag stay, no
    // beep sounds and no banner appears.
    QVERIFY(f.state().in(Phase::SecondShooting));
    QCOMPARE(f.state().running, qint16(1));
    QCOMPARE(f.heard(), QString());
    QVERIFY(!f.s().shown().centreBanner);
}

void TestSequence::timesReadAtTheirMoments()
{
    SequenceFixture f;
    f.configure("2", "3", "1");
    f.s().start();
    f.tick();
    // Typed mid-end: the running count goes on; the next reload takes the new texts.
    f.setTimes("5", "6", "2");
    QCOMPARE(f.state().prepSeconds, qint16(1));
    // Tick 6 ends the first half on the old times, 2 + 3 + 1, and reloads all three from the new
    // texts.
    f.ticks(5); // to the change-over
    QVERIFY(f.state().in(Phase::SecondPreparation));
    QCOMPARE(f.state().prepSeconds, qint16(5));
    QCOMPARE(f.state().shootSeconds, qint16(6));
    QCOMPARE(f.state().warnSeconds, qint16(2));
    f.tick();
    QCOMPARE(f.screen(), QStringLiteral("yellow [  5] yellow CD"));
    // Typed again: the close reads the shooting time once more and shows it.
    f.setTimes("5", "7", "2");
    // The second half runs on the times read at the change-over, 5 + 6 + 1 = 12 ticks with one
    // already taken. The 7 typed since then changes the closed screen, not the length.
    QCOMPARE(ticksUntilIdle(f), 11);
    QCOMPARE(f.screen(), QStringLiteral("red [  7] red CD"));
}

void TestSequence::kindReadAfreshEveryTick()
{
    SequenceFixture f;
    f.configure("3", "4", "1");
    f.s().start();
    f.tick();
    // The end was started as a standard one, where Next in the first preparation would lead to the
    // second pair.
    f.choose(Mode::Single);
    f.s().next();
    f.tick(); // "Without ends" acts on the advance: a restart, not a change-over
    QVERIFY(f.state().in(Phase::Ready));
    QCOMPARE(f.state().running, qint16(1));
}

void TestSequence::offeredCommands_data()
{
    QTest::addColumn<bool>("running");
    QTest::addColumn<Command>("command");
    QTest::addColumn<bool>("offered");
    const std::pair<Command, bool> idle[] = {
        {Command::Start, true},  {Command::Pause, false}, {Command::Next, false}, {Command::Finish, false},
        {Command::PickUp, true}, {Command::Config, true}, {Command::Quit, true}};
    for (const auto &[command, offered] : idle) {
        QTest::addRow("idle %s", commandName(command).data()) << false << command << offered;
        // The running set is the idle set turned round, except for Quit, which is offered in both.
        // Pause goes from refused to offered, for example, and Config from offered to refused.
        const bool whileRunning = command == Command::Quit || !offered;
        QTest::addRow("running %s", commandName(command).data()) << true << command << whileRunning;
    }
}

void TestSequence::offeredCommands()
{
    QFETCH(bool, running);
    QFETCH(Command, command);
    QFETCH(bool, offered);
    SequenceFixture f;
    if (running)
        f.s().start();
    // A copy taken before the command, so that it keeps the old values while the sequence changes.
    const SequenceState before = f.state();
    QCOMPARE(f.s().isOffered(command), offered);
    // Config and Quit can be offered, but perform() returns false for them because the sequence
    // does not carry them out itself.
    const bool sequenceCommand = command != Command::Config && command != Command::Quit;
    QCOMPARE(f.s().perform(command), offered && sequenceCommand);
    if (!offered) // a refused command changes nothing
        QCOMPARE(f.state().pauseState + f.state().advanceRequested + f.state().stopRequested
                     + f.state().running,
                 before.pauseState + before.advanceRequested + before.stopRequested + before.running);
}

void TestSequence::offeredChangesAreSignalled()
{
    SequenceFixture f;
    f.configure("1", "0", "0");
    QSignalSpy changed(&f.s(), &Sequence::offeredChanged);
    f.s().start();
    // The second Start finds the end running and leaves the offered set alone, so one signal
    // covers both calls.
    f.s().start();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(f.commands(), QStringList({"Pause", "Next", "Finish"}));
    QCOMPARE(ticksUntilIdle(f), 4);
    QCOMPARE(changed.count(), 2);
    f.s().start();
    // Start gives the third signal and Finish the fourth, at once and without waiting for the tick
    // that carries out the stop.
    f.s().finish();
    QCOMPARE(changed.count(), 4);
    f.tick(); // the stop resets with the idle set already offered
    QCOMPARE(changed.count(), 4);
}

void TestSequence::visibleSentOncePerEvent()
{
    SequenceFixture f;
    f.configure("2", "3", "1");
    // Delivers what the setup left waiting, so that the spy counts only what follows.
    QCoreApplication::sendPostedEvents();
    QSignalSpy spy(&f.s(), &Sequence::visibleChanged);
    f.s().start();
    f.tick(); // two beeps, letters, lamp and count, and one value sent
    QCOMPARE(spy.count(), 0);
    // No event loop runs here, so the posted update is delivered by hand. All the changes of Start
    // and the tick are gathered into that one value.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(describe(spy.at(0).at(0).value<VisibleScoreboard>()),
             QStringLiteral("yellow [  2] yellow AB | phase 1 running ends-ab, next shooting AB"));
    // The pause requested and lifted before the next tick sends nothing new.
    f.s().pause();
    f.s().pause();
    QCoreApplication::sendPostedEvents();
    QCOMPARE(spy.count(), 1);
}

void TestSequence::soundsAnnouncedBeforeTheyPlay()
{
    SequenceFixture f;
    QList<qint64> announcedAt;
    QObject::connect(&f.s(), &Sequence::soundSignalled, [&] { announcedAt << f.nowMs(); });
    f.s().start();
    f.tick(); // two beeps hold the tick for half a second
    // Two beeps give one announcement, and it carries the time before them. A signal sent after
    // playing would read 500.
    QCOMPARE(announcedAt, QList<qint64>{0});
    QCOMPARE(f.nowMs(), qint64(500));
    // Called directly rather than through perform(), so it sounds although PickUp is not offered
    // while an end runs. It is announced at 500 and holds the clock for another 1001 ms.
    f.s().pickUp();
    QCOMPARE(announcedAt, QList<qint64>({0, 500}));
    QCOMPARE(f.nowMs(), qint64(1501));
}

// Creates a QCoreApplication rather than a GUI application, which is enough for a sequence without
// a window.
QTEST_GUILESS_MAIN(TestSequence)
#include "tst_sequence.moc"
