// SPDX-License-Identifier: GPL-3.0-or-later
// The one entry for commands: a command acts as the click on its image does,
// and only while that image is offered in the command set now shown.
#include "engine/command.h"
#include "mainwindow/toolkit/framecontrol.h"
#include "mainwindow/toolkit/imagecontrol.h"
#include "support/operatorstates.h"
#include "support/windowfixture.h"
#include "terms/frmsplash.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>

Q_DECLARE_METATYPE(Command)

class TestCommandEntry : public QObject
{
    Q_OBJECT
private slots:
    void availability_data();
    void availability();
    void actsAsItsImage_data();
    void actsAsItsImage();
    void cogDuringAnEnd();
    void emergencyWhileStopped_data();
    void emergencyWhileStopped();
    void footerWhileStopped();
    void refusedWhileTermsOpen();
    void namesRoundTrip();
    void signalsSetChanges();
};

namespace {

// What the scoreboard shows and sounds right after `act` in `state` and on
// the three ticks after it.
QString transcript(const QString &state, const std::function<void(frmTimer &)> &act)
{
    WindowFixture f;
    f.configure("2", "3", "1");
    reach(f, state);
    f.heard();
    act(f.w());
    return transcriptOf(f, 3);
}

} // namespace

void TestCommandEntry::availability_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("available");
    QTest::newRow("idle") << "idle" << "start pickup config quit";
    QTest::newRow("panel open") << "panel open" << "start pickup config quit";
    QTest::newRow("started") << "started" << "pause next finish quit emergency";
    QTest::newRow("running") << "running" << "pause next finish quit emergency";
    QTest::newRow("paused") << "paused" << "pause next finish quit emergency";
    QTest::newRow("stop pending") << "stop pending" << "start pickup config quit";
    QTest::newRow("closed by next") << "closed by next" << "start pickup config quit";
    QTest::newRow("end over") << "end over" << "start pickup config quit";
    QTest::newRow("stopped") << "stopped" << "finish quit emergency";
    QTest::newRow("stopped in a pause") << "stopped in a pause" << "finish quit emergency";
}

void TestCommandEntry::availability()
{
    QFETCH(QString, state);
    QFETCH(QString, available);
    const QString untouched = transcript(state, [](frmTimer &) {});
    for (Command command : allCommands) {
        const bool offered = available.split(u' ').contains(commandName(command));
        WindowFixture f;
        f.configure("2", "3", "1");
        reach(f, state);
        QCOMPARE(f.w().isAvailable(command), offered);
        if (offered)
            continue; // what an offered command does is checked against its click below
        // Refused: nothing changes, at once or on the ticks after.
        QCOMPARE(transcript(state, [command](frmTimer &w) { QVERIFY(!w.perform(command)); }),
                 untouched);
    }
}

void TestCommandEntry::actsAsItsImage_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<Command>("command");
    QTest::newRow("start, idle") << "idle" << Command::Start;
    QTest::newRow("start, panel open") << "panel open" << Command::Start;
    QTest::newRow("start, stop pending") << "stop pending" << Command::Start;
    QTest::newRow("pick up, idle") << "idle" << Command::PickUp;
    QTest::newRow("config, idle") << "idle" << Command::Config;
    QTest::newRow("config, panel open") << "panel open" << Command::Config;
    QTest::newRow("config, closed by next") << "closed by next" << Command::Config;
    QTest::newRow("pause, running") << "running" << Command::Pause;
    QTest::newRow("pause, paused") << "paused" << Command::Pause;
    QTest::newRow("next, running") << "running" << Command::Next;
    QTest::newRow("next, paused") << "paused" << Command::Next;
    QTest::newRow("finish, running") << "running" << Command::Finish;
    QTest::newRow("finish, paused") << "paused" << Command::Finish;
    QTest::newRow("quit, idle") << "idle" << Command::Quit;
    QTest::newRow("quit, running") << "running" << Command::Quit;
    QTest::newRow("finish, stopped") << "stopped" << Command::Finish;
    QTest::newRow("finish, stopped in a pause") << "stopped in a pause" << Command::Finish;
    QTest::newRow("quit, stopped") << "stopped" << Command::Quit;
}

void TestCommandEntry::actsAsItsImage()
{
    QFETCH(QString, state);
    QFETCH(Command, command);
    const QString clicked = transcript(state, [command](frmTimer &w) {
        QTest::mouseClick(imageOf(w, command), Qt::LeftButton);
    });
    const QString performed = transcript(state, [command](frmTimer &w) { QVERIFY(w.perform(command)); });
    QCOMPARE(performed, clicked);
    QCOMPARE_NE(clicked, transcript(state, [](frmTimer &) {})); // the command did something
}

void TestCommandEntry::cogDuringAnEnd()
{
    // The cog is offered during an end and its click finishes the end and opens
    // the panel; the Config command (a key, a console button) is refused then.
    WindowFixture f;
    f.configure("2", "3", "1");
    reach(f, "running");
    f.heard();
    QVERIFY(!f.w().perform(Command::Config));
    QCOMPARE(f.state().running, qint16(1));
    QTest::mouseClick(f.w().CmdConfig, Qt::LeftButton);
    QVERIFY(!f.w().FraDatos->isHidden());
    QCOMPARE(f.state().running, qint16(0));
    QCOMPARE(f.commands(), QStringList({"Start", "PickUp"}));
    QVERIFY(!f.w().ImgBannerCentro->isHidden());
    f.tick();
    QCOMPARE(f.heard(), QStringLiteral("beep@0"));
    QCOMPARE(f.screen(), QStringLiteral("red [  3] red AB"));
}

void TestCommandEntry::emergencyWhileStopped_data()
{
    // The emergency has no image; given again it resumes: one beep and the
    // stage goes on (to the pause it was given in, if any).
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("resumed");
    QTest::newRow("stopped") << "stopped" << "green [  3] green AB";
    QTest::newRow("stopped in a pause") << "stopped in a pause" << "red [  3] green AB";
}

void TestCommandEntry::emergencyWhileStopped()
{
    QFETCH(QString, state);
    QFETCH(QString, resumed);
    WindowFixture f;
    f.configure("2", "3", "1");
    reach(f, state);
    QCOMPARE(f.screen(), QStringLiteral("red [  3] red AB STOP"));
    f.heard();
    QVERIFY(f.w().perform(Command::Emergency));
    QCOMPARE(f.screen(), resumed);
    QCOMPARE(f.heard(), QStringLiteral("beep@0"));
    QCOMPARE(f.commands(), QStringList({"Pause", "Next", "Finish"}));
    QVERIFY(!f.w().CmdConfig->isHidden());
}

void TestCommandEntry::footerWhileStopped()
{
    // Finish alone is offered, and shown; the cog is hidden, and its click
    // (which would finish the end and open the panel) does nothing.
    WindowFixture f;
    f.configure("2", "3", "1");
    reach(f, "stopped");
    QCOMPARE(f.commands(), QStringList({"Finish"}));
    QVERIFY(f.w().CmdConfig->isHidden());
    QVERIFY(!f.w().Imgcerrar->isHidden());
    f.heard();
    const QString untouched = transcriptOf(f, 0);
    f.w().onCogClick();
    QCOMPARE(transcriptOf(f, 0), untouched);
    QVERIFY(f.w().FraDatos->isHidden());
    QVERIFY(f.w().perform(Command::Finish));
    QVERIFY(!f.w().CmdConfig->isHidden());
    QCOMPARE(f.commands(), QStringList({"Start", "PickUp"}));
    QCOMPARE(f.screen(), QStringLiteral("red [  3] red AB"));
}

void TestCommandEntry::refusedWhileTermsOpen()
{
    WindowFixture f;
    FrmSplash::setAnswerForTests({}); // leave the terms window open
    QEvent activation(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&f.w(), &activation);
    QVERIFY(QApplication::activeModalWidget());
    for (Command command : allCommands)
        QVERIFY(!f.w().perform(command));
    QCOMPARE(f.state().running, qint16(0));
    QVERIFY(!f.w().isUnloaded());
    QApplication::activeModalWidget()->close();
    QVERIFY(f.w().perform(Command::Start));
}

void TestCommandEntry::namesRoundTrip()
{
    QStringList names;
    for (Command command : allCommands) {
        names << commandName(command);
        QCOMPARE(commandFromName(commandName(command)), command);
        QCOMPARE(commandFromName(QString(commandName(command)).toUpper()), command);
    }
    QCOMPARE(names.join(u' '), QStringLiteral("start pause next finish pickup config quit emergency"));
    QCOMPARE(commandFromName(u"stop"), std::nullopt);
    QCOMPARE(commandFromName(u""), std::nullopt);
}

void TestCommandEntry::signalsSetChanges()
{
    WindowFixture f;
    QSignalSpy changed(&f.w().sequence(), &Sequence::offeredChanged);
    f.w().perform(Command::PickUp);
    QCOMPARE(changed.count(), 0);
    f.w().perform(Command::Start);
    QCOMPARE(changed.count(), 1);
    f.w().perform(Command::Pause);
    f.tick();
    QCOMPARE(changed.count(), 1);
    f.w().perform(Command::Finish);
    QCOMPARE(changed.count(), 2);
    f.tick(); // the reset shows the idle set again: no change
    QCOMPARE(changed.count(), 2);
}

QTEST_MAIN(TestCommandEntry)
#include "tst_commandentry.moc"
