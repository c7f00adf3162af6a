// SPDX-License-Identifier: GPL-3.0-or-later
// A follower's side of the link, fed as the broker would feed it: the picture
// comes from the leader's scoreboard, sounds play once, and the "no connection"
// note follows the leader's and the broker's presence.
#include "mainwindow/toolkit/framecontrol.h"
#include "mainwindow/toolkit/imagecontrol.h"
#include "network/follower.h"
#include "signals/soundseries.h"
#include "support/windowfixture.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

namespace {

const BrokerAddress Hall = *BrokerAddress::parse(QStringLiteral("mqtt://127.0.0.1:1/hall"), nullptr);

QByteArray topic(Payload::Topic kind)
{
    return Hall.topic(Payload::nameOf(kind));
}

} // namespace

class TestFollower : public QObject
{
    Q_OBJECT
private slots:
    void showsTheLeadersPicture();
    void noConnectionNote();
    void soundsPlayOnce();
    void showsTheStop();
    void saysSoOfAnotherVersion();
};

void TestFollower::showsTheLeadersPicture()
{
    // A leader runs an end; a follower's window shows each value it sends.
    WindowFixture leader;
    WindowFixture screen;
    screen.w().becomeFollower();
    Follower follower(Hall, {}, {}, false);
    QObject::connect(&follower, &Follower::scoreboardReceived, &screen.w(), &frmTimer::showVisible);
    QObject::connect(&leader.w().sequence(), &Sequence::visibleChanged, &follower, [&follower](const VisibleScoreboard &v) {
        follower.onMessage(topic(Payload::Topic::Scoreboard), Payload::encode(v));
    });
    leader.configure("2", "3", "1");
    leader.w().onCmdStartClick();
    for (int n = 0; n < 14; ++n) {
        leader.tick();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(screen.screen(), leader.screen());
        QCOMPARE(screen.w().ImgBannerCentro->isHidden(), leader.w().ImgBannerCentro->isHidden());
    }
    QVERIFY(!screen.w().ImgBannerCentro->isHidden());
    // Nothing of the operator's shows on a follower's screen.
    QCOMPARE(screen.commands(), QStringList());
    QVERIFY(screen.w().CmdConfig->isHidden());
    QVERIFY(screen.w().Imgcerrar->isHidden());
    QVERIFY(screen.w().FraDatos->isHidden());
    // A refused payload changes nothing.
    const QString before = screen.screen();
    follower.onMessage(topic(Payload::Topic::Scoreboard), R"({"v":3})");
    follower.onMessage(topic(Payload::Topic::Command), "start");
    QCoreApplication::sendPostedEvents();
    QCOMPARE(screen.screen(), before);
}

void TestFollower::noConnectionNote()
{
    WindowFixture screen;
    screen.w().becomeFollower();
    Follower follower(Hall, {}, {}, false);
    follower.setNoConnectionAfter(50);
    QSignalSpy spy(&follower, &Follower::connectionShown);
    QObject::connect(&follower, &Follower::connectionShown, &screen.w(),
                     [&screen](bool connected) { screen.w().showNoConnection(!connected); });
    QVERIFY(!screen.w().isNoConnectionShown());

    // Connected, and the leader says it is online: no note, however long.
    follower.onConnectedChanged(true);
    follower.onMessage(topic(Payload::Topic::Status), "online");
    QTest::qWait(120);
    QCOMPARE(spy.count(), 0);

    // The leader's last will: the note once the delay has passed.
    follower.onMessage(topic(Payload::Topic::Status), "offline");
    QVERIFY(!screen.w().isNoConnectionShown());
    QTRY_VERIFY_WITH_TIMEOUT(screen.w().isNoConnectionShown(), 2000);
    follower.onMessage(topic(Payload::Topic::Status), "online");
    QVERIFY(!screen.w().isNoConnectionShown());

    // A broker gone for less than the delay shows nothing.
    follower.onConnectedChanged(false);
    QTest::qWait(20);
    follower.onConnectedChanged(true);
    follower.onMessage(topic(Payload::Topic::Status), "online");
    QTest::qWait(120);
    QVERIFY(!screen.w().isNoConnectionShown());

    // A broker gone for longer does.
    follower.onConnectedChanged(false);
    QTRY_VERIFY_WITH_TIMEOUT(screen.w().isNoConnectionShown(), 2000);
    QCOMPARE(spy.count(), 3); // shown, gone, shown
}

void TestFollower::soundsPlayOnce()
{
    Follower follower(Hall, {}, {}, true);
    QSignalSpy spy(&follower, &Follower::soundReceived);
    const auto send = [&follower](SoundSignal s, qint64 at) {
        follower.onMessage(topic(Payload::Topic::Sound), Payload::encode(Payload::Sound{s, at}));
    };
    send(SoundSignal::BeepTwice, 1000);
    send(SoundSignal::BeepTwice, 1000); // sent again
    send(SoundSignal::BeepOnce, 900);   // overtaken
    send(SoundSignal::PickUp, 2000);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(0).at(0).value<SoundSignal>(), SoundSignal::BeepTwice);
    QCOMPARE(spy.at(1).at(0).value<SoundSignal>(), SoundSignal::PickUp);
    // A leader that comes back may count from anywhere.
    follower.onMessage(topic(Payload::Topic::Status), "online");
    send(SoundSignal::Pause, 5);
    QCOMPARE(spy.count(), 3);
}

void TestFollower::showsTheStop()
{
    // The leader's emergency stop shows on the follower as on the leader:
    // the frozen red count, the red lamp and "STOP"; and its pips play there.
    WindowFixture leader;
    WindowFixture screen;
    screen.w().becomeFollower();
    Follower follower(Hall, {}, {}, true);
    QObject::connect(&follower, &Follower::scoreboardReceived, &screen.w(), &frmTimer::showVisible);
    QObject::connect(&follower, &Follower::soundReceived, &screen.w(), &frmTimer::playSoundSignal);
    QObject::connect(&leader.w().sequence(), &Sequence::visibleChanged, &follower, [&follower](const VisibleScoreboard &v) {
        follower.onMessage(topic(Payload::Topic::Scoreboard), Payload::encode(v));
    });
    qint64 leaderMs = 0;
    QObject::connect(&leader.w().sequence(), &Sequence::soundSignalled, &follower, [&](SoundSignal s) {
        follower.onMessage(topic(Payload::Topic::Sound), Payload::encode(Payload::Sound{s, ++leaderMs}));
    });
    leader.configure("2", "3", "1");
    leader.w().onCmdStartClick();
    leader.ticks(3);
    QCoreApplication::sendPostedEvents();
    QSignalSpy heard(&follower, &Follower::soundReceived);
    QVERIFY(leader.w().perform(Command::Emergency));
    QCoreApplication::sendPostedEvents();
    QCOMPARE(screen.screen(), QStringLiteral("red [  3] red AB STOP"));
    QCOMPARE(screen.screen(), leader.screen());
    QCOMPARE(heard.count(), 1);
    QCOMPARE(heard.at(0).at(0).value<SoundSignal>(), SoundSignal::Emergency);
    QVERIFY(screen.w().soundSeries()->isPlaying());
    // The follower takes no command, the stop included.
    QVERIFY(!screen.w().perform(Command::Emergency));
    QVERIFY(leader.w().perform(Command::Emergency));
    QCoreApplication::sendPostedEvents();
    QCOMPARE(screen.screen(), QStringLiteral("green [  3] green AB"));
    QCOMPARE(heard.count(), 2);
    QCOMPARE(heard.at(1).at(0).value<SoundSignal>(), SoundSignal::BeepOnce);
    QVERIFY(!screen.w().soundSeries()->isPlaying());
}

void TestFollower::saysSoOfAnotherVersion()
{
    WindowFixture screen;
    screen.w().becomeFollower();
    Follower follower(Hall, {}, {}, false);
    QObject::connect(&follower, &Follower::scoreboardReceived, &screen.w(), &frmTimer::showVisible);
    QObject::connect(&follower, &Follower::otherVersionShown, &screen.w(), &frmTimer::showOtherVersion);
    QSignalSpy spy(&follower, &Follower::otherVersionShown);
    const QString idle = screen.screen();
    QCOMPARE(screen.w().otherVersionNote(), QString());

    // Said once in the log, and on the screen for as long as it lasts.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("scoreboard version 4 but this screen reads version 3"));
    follower.onMessage(topic(Payload::Topic::Scoreboard), R"({"number":"  7","v":4})");
    follower.onMessage(topic(Payload::Topic::Scoreboard), R"({"number":"  6","v":4})");
    QCOMPARE(spy.count(), 1);
    QVERIFY(screen.w().otherVersionNote().contains(QLatin1String("version 4")));
    QVERIFY(screen.w().emergencyWord() == nullptr);
    QCOMPARE(screen.screen(), idle); // nothing guessed from it

    // A leader of this version again: the note goes, its picture shows.
    VisibleScoreboard shown;
    shown.number = QStringLiteral(" 42");
    shown.numberColor = Green;
    shown.lamp = Green;
    follower.onMessage(topic(Payload::Topic::Scoreboard), Payload::encode(shown));
    QCOMPARE(spy.count(), 2);
    QCOMPARE(screen.w().otherVersionNote(), QString());
    QCOMPARE(screen.screen(), QStringLiteral("green [ 42] green AB"));
}

QTEST_MAIN(TestFollower)
#include "tst_follower.moc"
