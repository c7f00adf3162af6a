// SPDX-License-Identifier: GPL-3.0-or-later
// The console's session page: the plan and the clock given to the board, the
// count corrected and a new session begun, the estimated finish, arrows made
// up by a chosen pair, and presets loaded or saved only when asked, a bad one
// changing nothing.
#include "console/consolewindow.h"
#include "console/sessionsettings.h"
#include "support/windowfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

// Drives the session page as a user would and checks what reaches the board's sequence, its fields
// and its corner text, and also the way back, when the plan is set on the sequence and the page
// follows. The tests share a fixture with a very short end and a wall clock that moves only with
// its ticks, so counts and estimated finishes come out the same on each run. Presets are read from
// the shipped folder and from a temporary user folder, which keeps the tests off the real user's
// files.
class TestSessionSettings : public QObject {
    Q_OBJECT
private slots:
    void planAndClockReachTheBoard();
    void countCorrectedAndNewSession();
    void estimatedFinishFromTheEndsSoFar();
    void makeUpArrowsByAChosenPair();
    void presetLoadedOnlyWhenAsked();
    void badPresetChangesNothing();
    void currentSettingsSavedAsPreset();
    void consoleLineUnderWhatComesNext();
    void matchPresetRunsItsMatch();
};

namespace {

// A board with the session page beside it, the user's presets in a folder of its own.
struct Page : WindowFixture {
    // Members are initialised in the order they are declared, not in the order written here: home
    // has to exist before its path goes into folders, and folders before the page reads its lists
    // from them. Keep that order when adding members. The user's folder is only named here, not
    // created, so a new page lists just the shipped presets.
    Page()
        : folders { home.filePath(QStringLiteral("presets")),
            { QStringLiteral(TARVELON_SHIPPED_PRESETS) } }
        , page(*window, folders)
    {
        // Time starts at 18:00:00 on a fixed day and is read from seconds at each call, so a test
        // can move the clock by setting seconds directly.
        window->sequence().setWallClock(
            [this] { return QDateTime(QDate(2026, 12, 14), QTime(18, 0)).addSecs(seconds); });
        // One second of preparation and no shooting time: an end started from here closes within
        // four ticks.
        configure("1", "0", "0");
    }
    void tick()
    {
        // The clock moves first, so whatever the sequence does in this tick is stamped with the
        // new second.
        ++seconds;
        WindowFixture::tick();
    }
    QString corner() const { return endCountText(window->sequence().visible().endCount); }
    void choosePreset(const QString &name)
    {
        // Looks the preset up by its data, the bare name, because the visible text of a user's
        // preset also carries "(yours)". An unknown name gives index -1, which leaves nothing
        // selected.
        page.presets()->setCurrentIndex(page.presets()->findData(name));
    }

    QTemporaryDir home;
    PresetFolders folders;
    SessionSettings page;
    qint64 seconds = 0;
};

} // namespace

void TestSessionSettings::planAndClockReachTheBoard()
{
    Page p;
    QCOMPARE(p.page.countWords(), QStringLiteral("No session counted"));
    // Without a plan there is no count to correct, so the field stays off until one is set.
    QVERIFY(!p.page.shot()->isEnabled());
    p.page.ends()->setValue(20);
    p.page.practiceEnds()->setValue(2);
    p.page.clock()->setChecked(true);
    QVERIFY(p.w().sequence().session().plan() == (SessionPlan { 20, 2 }));
    QVERIFY(p.w().sequence().clockShown());
    QCOMPARE(p.corner(), QStringLiteral("Practice 1 of 2"));
    QCOMPARE(p.w().sequence().visible().clock, QStringLiteral("18:00"));
    // The total takes in the practice ends: 2 of practice and 20 that follow make 22.
    QCOMPARE(p.page.countWords(), QStringLiteral("Practice 1 of 2; 0 of 22 shot"));
    // Set from elsewhere (a preset, the command line): the page follows.
    p.w().sequence().setSessionPlan({ 12, 0 });
    QCOMPARE(p.page.ends()->value(), 12);
    QCOMPARE(p.page.practiceEnds()->value(), 0);
    QCOMPARE(p.page.ends()->specialValueText(), QStringLiteral("none"));
}

void TestSessionSettings::countCorrectedAndNewSession()
{
    Page p;
    p.w().sequence().setSessionPlan({ 3, 1 });
    // The count runs over practice and scored ends together. With 1 practice end and 3 others, 2
    // shot means the practice and End 1 are done, so End 2 of 3 comes next, and the field goes no
    // higher than 4.
    p.page.shot()->setValue(2);
    QCOMPARE(p.corner(), QStringLiteral("End 2 of 3"));
    QCOMPARE(p.page.shot()->maximum(), 4);
    p.w().perform(Command::Start);
    // One tick more than the end needs: the extra one must not count a second end.
    for (int n = 0; n < 5; ++n)
        p.tick();
    QCOMPARE(p.page.shot()->value(), 3); // the closed end counted, the field with it
    QCOMPARE(p.page.countWords(), QStringLiteral("End 3 of 3; 3 of 4 shot"));
    p.page.shot()->setValue(4);
    QCOMPARE(p.page.countWords(), QStringLiteral("Session over: Start begins a new one"));
    QTest::mouseClick(p.page.newSessionButton(), Qt::LeftButton);
    // A new session sets the count back to 0 but keeps the plan, so the board is at the practice
    // end again.
    QCOMPARE(p.page.shot()->value(), 0);
    QCOMPARE(p.corner(), QStringLiteral("Practice 1 of 1"));
}

void TestSessionSettings::estimatedFinishFromTheEndsSoFar()
{
    Page p;
    p.w().sequence().setSessionPlan({ 9, 1 });
    QCOMPARE(p.page.finishWords(), QStringLiteral("after the first end"));
    // One second before the minute, so that the first tick after Start falls on 18:01:00 and the
    // fourth on 18:01:03.
    p.seconds = 59;
    p.w().perform(Command::Start);
    for (int n = 0; n < 4; ++n)
        p.tick();
    // The end has to be closed by now, since the estimate is worked out from finished ends.
    QCOMPARE(p.w().sequence().state().running, qint16(0));
    // One end from 18:01:00 to 18:01:03: ten take 30 s.
    QCOMPARE(p.page.finishWords(), QStringLiteral("18:01"));
    p.page.shot()->setValue(2); // a correction is counted as shot
    QCOMPARE(p.page.finishWords(), QStringLiteral("18:01"));
}

void TestSessionSettings::makeUpArrowsByAChosenPair()
{
    Page p;
    p.w().sequence().setSessionPlan({ 5, 0 });
    p.page.makeUpArrows()->setValue(2);
    p.page.makeUpPair()->setCurrentIndex(1);
    // Two arrows at 40 s each make 80 s. The time comes from the number of arrows, not from the
    // board's shooting time, which is 0 here.
    QCOMPARE(p.page.makeUpButton()->text(), QStringLiteral("Start make-up: 80 s"));
    QVERIFY(p.page.makeUpButton()->isEnabled());
    QTest::mouseClick(p.page.makeUpButton(), Qt::LeftButton);
    QVERIFY(p.w().sequence().isMakeUpRunning());
    QVERIFY(!p.page.makeUpButton()->isEnabled()); // one at a time, never during an end
    p.tick();
    // The make-up still goes through the board's own one second of preparation, and shows only the
    // chosen pair, CD.
    QCOMPARE(p.screen(), QStringLiteral("yellow [  1] yellow CD"));
    p.tick();
    QCOMPARE(p.screen(), QStringLiteral("green [ 80] green CD"));
    p.w().perform(Command::Finish);
    p.tick();
    // A make-up is not an end of the session: the corner still shows the first one.
    QCOMPARE(p.corner(), QStringLiteral("End 1 of 5"));
    QVERIFY(p.page.makeUpButton()->isEnabled());
}

void TestSessionSettings::presetLoadedOnlyWhenAsked()
{
    Page p;
    QStringList listed;
    for (int i = 0; i < p.page.presets()->count(); ++i)
        listed << p.page.presets()->itemText(i);
    // The whole list is compared, in order, so a preset added to or removed from the shipped
    // folder has to be changed here too.
    QCOMPARE(listed, QStringList({ "practice", "six-arrow-ends", "wa-indoor-18m",
                                   "wa-indoor-individual-final", "wa-indoor-mixed-final",
                                   "wa-indoor-team-final", "wa-shootoff-individual",
                                   "wa-shootoff-mixed", "wa-shootoff-team" }));
    p.choosePreset(QStringLiteral("wa-indoor-18m"));
    QCOMPARE(p.w().TxtPrep->text(), QStringLiteral("1")); // choosing is not loading
    QTest::mouseClick(p.page.loadButton(), Qt::LeftButton);
    QCOMPARE(p.w().TxtPrep->text(), QStringLiteral("10"));
    QCOMPARE(p.w().TxtSegundos->text(), QStringLiteral("120"));
    QCOMPARE(p.w().TxtAviso->text(), QStringLiteral("30"));
    QCOMPARE(p.screen(), QStringLiteral("red [120] red AB"));
    QCOMPARE(p.corner(), QStringLiteral("Practice 1 of 2"));
    QCOMPARE(p.page.note(), QStringLiteral("Preset wa-indoor-18m loaded."));
    // During an end nothing is loaded.
    p.w().perform(Command::Start);
    // The button goes off as soon as the end is started, before the first tick.
    QVERIFY(!p.page.loadButton()->isEnabled());
}

void TestSessionSettings::badPresetChangesNothing()
{
    Page p;
    QVERIFY(QDir().mkpath(p.folders.user));
    QFile bad(QDir(p.folders.user).filePath(QStringLiteral("club.json")));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("{\n  \"shooting\": 240,\n  \"ends\": \"twenty\"\n}\n");
    // Closing writes the text out to disk before the new page reads it.
    bad.close();
    // A page made now lists the club's file, the user's first.
    SessionSettings page(p.w(), p.folders);
    QCOMPARE(page.presets()->itemText(0), QStringLiteral("club (yours)"));
    page.presets()->setCurrentIndex(0);
    const QString before = p.screen();
    QTest::mouseClick(page.loadButton(), Qt::LeftButton);
    QCOMPARE(p.screen(), before);
    // Still the fixture's 0 and not the file's 240; the plan stays unset as well.
    QCOMPARE(p.w().TxtSegundos->text(), QStringLiteral("0"));
    QVERIFY(!p.w().sequence().session().plan().isSet());
    QVERIFY2(page.note().contains(
                 QStringLiteral("club.json, line 3, column 3: \"ends\" must be a whole number")),
        qPrintable(page.note()));
    QVERIFY(page.note().endsWith(QStringLiteral("nothing was changed.")));
}

void TestSessionSettings::currentSettingsSavedAsPreset()
{
    Page p;
    p.w().sequence().setSessionPlan({ 6, 1 });
    p.w().sequence().setClockShown(true);
    // Saving needs a usable name: the button is off while the field is empty and also for a name
    // with a space in it.
    QVERIFY(!p.page.saveButton()->isEnabled());
    p.page.presetName()->setText(QStringLiteral("bad name"));
    QVERIFY(!p.page.saveButton()->isEnabled());
    p.page.presetName()->setText(QStringLiteral("club-night"));
    QTest::mouseClick(p.page.saveButton(), Qt::LeftButton);
    QCOMPARE(p.page.note(), QStringLiteral("Saved as preset club-night."));
    QCOMPARE(p.page.presets()->currentText(), QStringLiteral("club-night (yours)"));
    // Read back from disk with the loader itself, so the check covers the written file and not
    // just what the page shows.
    const PresetRead read = loadPreset(QStringLiteral("club-night"), p.folders);
    // Checked before std::get, which would throw if the loader had returned an error instead of a
    // preset.
    QVERIFY(std::holds_alternative<Preset>(read));
    const Preset &saved = std::get<Preset>(read);
    QCOMPARE(saved.settings.prep, QStringLiteral("1"));
    QCOMPARE(saved.settings.shoot, QStringLiteral("0"));
    QVERIFY(saved.plan == (SessionPlan { 6, 1 }));
    QVERIFY(saved.clock);
}

void TestSessionSettings::consoleLineUnderWhatComesNext()
{
    Page p;
    auto *console = new ConsoleWindow(p.w()); // the board owns it
    // Without a plan the line is empty; with one it names the end, and the estimated finish joins
    // it only once an end has been shot.
    QCOMPARE(console->sessionWords(), QString());
    p.w().sequence().setSessionPlan({ 2, 0 });
    QCOMPARE(console->sessionWords(), QStringLiteral("End 1 of 2"));
    p.w().perform(Command::Start);
    for (int n = 0; n < 4; ++n)
        p.tick();
    // The console's line is brought up to date through posted events, so they are delivered before
    // it is read.
    QCoreApplication::sendPostedEvents();
    // One end from 18:00:01 to 18:00:04: the second closes at 18:00:07.
    QCOMPARE(console->sessionWords(), QStringLiteral("End 2 of 2, estimated finish 18:00"));
    p.w().perform(Command::Start);
    for (int n = 0; n < 4; ++n)
        p.tick();
    QCoreApplication::sendPostedEvents();
    QCOMPARE(console->sessionWords(), QStringLiteral("Session over"));
}

void TestSessionSettings::matchPresetRunsItsMatch()
{
    Page p;
    p.choosePreset(QStringLiteral("wa-indoor-team-final"));
    p.page.loadButton()->click();
    const MatchClocks *match = p.w().sequence().match();
    // Stops the test here if loading set no match, since the next line uses the pointer.
    QVERIFY(match);
    QCOMPARE(match->format(), *matchFormat(QStringLiteral("team")));
    QCOMPARE(p.w().sequence().shown().match.left.seconds, qint16(120));
    // A preset of ends takes the panel's ends back.
    p.choosePreset(QStringLiteral("wa-indoor-18m"));
    p.page.loadButton()->click();
    // Asks the sequence again instead of using the earlier pointer, which belonged to the match
    // that this load has removed.
    QVERIFY(!p.w().sequence().match());
    QVERIFY(!p.w().sequence().shown().match.on);
    QCOMPARE(p.w().TxtSegundos->text(), QStringLiteral("120"));
}

QTEST_MAIN(TestSessionSettings)
#include "tst_sessionsettings.moc"
