// SPDX-License-Identifier: GPL-3.0-or-later
// A follower's side of the link, fed as the broker would feed it: the picture
// comes from the leader's scoreboard, sounds play once, and the screen says
// so, grey and dark, whenever it does not follow its leader.
#include "mainwindow/toolkit/framecontrol.h"
#include "mainwindow/toolkit/imagecontrol.h"
#include "network/follower.h"
#include "signals/soundseries.h"
#include "support/windowfixture.h"

#include <QLabel>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

Q_DECLARE_METATYPE(VisibleScoreboard::Match::Side)

namespace {

const BrokerAddress Hall = *BrokerAddress::parse(QStringLiteral("mqtt://127.0.0.1:1/hall"), nullptr);
const BrokerAddress OtherHall = *BrokerAddress::parse(QStringLiteral("mqtt://127.0.0.1:1/Hall"), nullptr);

QByteArray topic(Payload::Topic kind, const BrokerAddress &hall = Hall)
{
    return hall.topic(Payload::nameOf(kind));
}

// A scoreboard as a running leader sends it.
VisibleScoreboard greenCount()
{
    VisibleScoreboard shown;
    shown.number = QStringLiteral(" 92");
    shown.numberColor = Green;
    shown.lamp = Green;
    return shown;
}

// What a follower's window shows, fed straight by a follower.
struct Watched
{
    explicit Watched(bool withSound = false, VisibleScoreboard::Match::Side side = VisibleScoreboard::Match::Side::None)
        : follower(Hall, {}, {}, withSound)
    {
        screen.w().becomeFollower(Hall.hall, side);
        QObject::connect(&follower, &Follower::scoreboardReceived, &screen.w(), &frmTimer::showVisible);
        QObject::connect(&follower, &Follower::noteShown, &screen.w(), &frmTimer::showLeaderNote);
    }
    void send(Payload::Topic kind, const QByteArray &payload) { follower.onMessage(topic(kind), payload); }
    // Connected, the leader online and its scoreboard heard.
    void follow(const VisibleScoreboard &shown = greenCount())
    {
        follower.onConnectedChanged(true);
        send(Payload::Topic::Status, "online");
        send(Payload::Topic::Scoreboard, Payload::encode(shown));
        QCoreApplication::sendPostedEvents();
    }

    WindowFixture screen;
    Follower follower;
};

// The warnings logged while it lives.
struct LogCapture
{
    LogCapture() { previous = qInstallMessageHandler(&LogCapture::handle); }
    ~LogCapture() { qInstallMessageHandler(previous); }
    static void handle(QtMsgType type, const QMessageLogContext &, const QString &text)
    {
        if (type == QtWarningMsg)
            lines << text;
    }
    static inline QStringList lines;
    QtMessageHandler previous = nullptr;
};

} // namespace

class TestFollower : public QObject
{
    Q_OBJECT
private slots:
    void showsTheLeadersPicture();
    void leaderNote_data();
    void leaderNote();
    void cutOffScreen();
    void reasonsLoggedOnceAMinute();
    void waitingSaysWhy_data();
    void waitingSaysWhy();
    void soundsPlayOnce();
    void showsTheStop();
    void saysSoOfAnotherVersion();
    void showsOneSideOfAMatch_data();
    void showsOneSideOfAMatch();
};

void TestFollower::showsTheLeadersPicture()
{
    // A leader runs an end; a follower's window shows each value it sends.
    WindowFixture leader;
    Watched watched;
    WindowFixture &screen = watched.screen;
    Follower &follower = watched.follower;
    QObject::connect(&leader.w().sequence(), &Sequence::visibleChanged, &follower, [&follower](const VisibleScoreboard &v) {
        follower.onMessage(topic(Payload::Topic::Scoreboard), Payload::encode(v));
    });
    watched.follow(leader.w().sequence().visible());
    QCOMPARE(screen.screen(), leader.screen());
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
    // A command changes nothing; a scoreboard it cannot read cuts it off.
    const QString before = screen.screen();
    follower.onMessage(topic(Payload::Topic::Command), "start");
    QCoreApplication::sendPostedEvents();
    QCOMPARE(screen.screen(), before);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("could not be read"));
    follower.onMessage(topic(Payload::Topic::Scoreboard), R"({"v":)" + QByteArray::number(Payload::Version) + '}');
    QCoreApplication::sendPostedEvents();
    QCOMPARE(screen.w().leaderNote(), LeaderNote::Lost);
    QCOMPARE(screen.screen(), QStringLiteral(" [%1] other %2").arg(screen.number(), screen.letters()));
}

// Steps fed to a follower: "up", "down" (the broker), "online", "offline"
// (the leader's status), "doc" (a scoreboard), "bad" (one it cannot read),
// "newer" (one of a version it does not read), "elsewhere" (another hall's status and
// scoreboard), "gap" (a pause shorter than the silence), "silence" (longer).
void TestFollower::leaderNote_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<LeaderNote>("note");
    const auto steps = [](const char *words) { return QString::fromLatin1(words).split(u' ', Qt::SkipEmptyParts); };
    QTest::newRow("started") << steps("") << LeaderNote::Waiting;
    QTest::newRow("connected, nothing heard") << steps("up") << LeaderNote::Waiting;
    QTest::newRow("online, no scoreboard") << steps("up online") << LeaderNote::Waiting;
    QTest::newRow("a scoreboard, not online") << steps("up doc") << LeaderNote::Waiting;
    QTest::newRow("another hall's leader") << steps("up elsewhere") << LeaderNote::Waiting;
    QTest::newRow("following") << steps("up online doc") << LeaderNote::None;
    QTest::newRow("scoreboard first, then status") << steps("up doc online") << LeaderNote::None;
    QTest::newRow("a beat in each gap") << steps("up online doc gap doc gap doc gap") << LeaderNote::None;
    QTest::newRow("leader silent") << steps("up online doc silence") << LeaderNote::Lost;
    QTest::newRow("leader silent, its status still online") << steps("up online doc gap online silence")
                                                           << LeaderNote::Lost;
    QTest::newRow("broker gone a moment") << steps("up online doc down gap up online doc") << LeaderNote::None;
    QTest::newRow("broker gone") << steps("up online doc down silence") << LeaderNote::Lost;
    QTest::newRow("broker back, leader gone") << steps("up online doc down silence up offline") << LeaderNote::Lost;
    QTest::newRow("broker back, leader back") << steps("up online doc down silence up online doc")
                                              << LeaderNote::None;
    QTest::newRow("leader said goodbye") << steps("up online doc offline") << LeaderNote::Lost;
    QTest::newRow("unreadable") << steps("up online doc bad") << LeaderNote::Lost;
    QTest::newRow("unreadable first") << steps("up online bad") << LeaderNote::Lost;
    QTest::newRow("another version") << steps("up online doc newer") << LeaderNote::Lost;
    QTest::newRow("another version, then silence") << steps("up online newer silence") << LeaderNote::Lost;
    QTest::newRow("readable again") << steps("up online doc newer doc") << LeaderNote::None;
}

void TestFollower::leaderNote()
{
    QFETCH(QStringList, steps);
    QFETCH(LeaderNote, note);
    constexpr int SilentMs = 200;
    QTest::failOnWarning(QRegularExpression("^(?!not following the leader of hall hall: )"));
    Follower follower(Hall, {}, {}, false);
    follower.setSilentAfter(SilentMs);
    QSignalSpy shown(&follower, &Follower::noteShown);
    for (const QString &step : std::as_const(steps)) {
        using Payload::Topic;
        if (step == u"up" || step == u"down")
            follower.onConnectedChanged(step == u"up");
        else if (step == u"online" || step == u"offline")
            follower.onMessage(topic(Topic::Status), step.toLatin1());
        else if (step == u"doc")
            follower.onMessage(topic(Topic::Scoreboard), Payload::encode(greenCount()));
        else if (step == u"bad")
            follower.onMessage(topic(Topic::Scoreboard),
                               R"({"number":" 92","v":)" + QByteArray::number(Payload::Version) + '}');
        else if (step == u"newer")
            follower.onMessage(topic(Topic::Scoreboard), R"({"number":" 92","v":99})");
        else if (step == u"elsewhere") {
            follower.onMessage(topic(Topic::Status, OtherHall), "online");
            follower.onMessage(topic(Topic::Scoreboard, OtherHall), Payload::encode(greenCount()));
        } else if (step == u"gap")
            QTest::qWait(SilentMs * 2 / 5);
        else if (step == u"silence")
            QTest::qWait(SilentMs * 3 / 2);
        else
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }
    QCOMPARE(follower.note(), note);
    // Said each time it changed, and only then.
    LeaderNote said = LeaderNote::Waiting;
    for (const QList<QVariant> &signal : std::as_const(shown)) {
        QVERIFY(signal.at(0).value<LeaderNote>() != said);
        said = signal.at(0).value<LeaderNote>();
    }
    QCOMPARE(said, note);
}

void TestFollower::cutOffScreen()
{
    Watched watched;
    WindowFixture &screen = watched.screen;
    // Before the leader is heard: no board of its own, the hall named.
    QCOMPARE(screen.w().leaderNote(), LeaderNote::Waiting);
    QCOMPARE(screen.screen(), QStringLiteral(" [] other "));
    QCOMPARE(screen.w().leaderNoteWords(), QStringLiteral("Waiting for the leader of hall hall"));
    QVERIFY(screen.w().leaderNoteLabel()->font().pixelSize() >= screen.w().FraPrincipal->height() / 12);

    watched.follow();
    QCOMPARE(screen.screen(), QStringLiteral("green [ 92] green AB"));
    QCOMPARE(screen.w().leaderNoteWords(), QString());

    // Lost: the count stays where it stopped, grey, the lamps dark; a
    // scoreboard arriving while cut off does not colour it.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("offline"));
    watched.send(Payload::Topic::Status, "offline");
    QCOMPARE(screen.screen(), QStringLiteral(" [ 92] other AB"));
    QCOMPARE(screen.w().leaderNoteWords(), QStringLiteral("No connection to the leader of hall hall"));
    VisibleScoreboard yellow = greenCount();
    yellow.number = QStringLiteral(" 16");
    yellow.numberColor = yellow.lamp = Yellow;
    watched.send(Payload::Topic::Scoreboard, Payload::encode(yellow));
    QCoreApplication::sendPostedEvents();
    QCOMPARE(screen.screen(), QStringLiteral(" [ 16] other AB"));

    // Following again: the leader's colours come back at once.
    watched.send(Payload::Topic::Status, "online");
    QCoreApplication::sendPostedEvents();
    QCOMPARE(screen.screen(), QStringLiteral("yellow [ 16] yellow AB"));
    QVERIFY(screen.w().leaderNoteLabel()->isHidden());
}

void TestFollower::reasonsLoggedOnceAMinute()
{
    // Each reason once, however often it comes back; another reason at once.
    Watched watched;
    LogCapture log;
    log.lines.clear();
    watched.follow();
    for (int n = 0; n < 5; ++n) {
        watched.send(Payload::Topic::Scoreboard, R"({"v":7})");
        watched.send(Payload::Topic::Scoreboard, Payload::encode(greenCount()));
    }
    watched.send(Payload::Topic::Status, "offline");
    watched.send(Payload::Topic::Status, "online");
    watched.send(Payload::Topic::Status, "offline");
    const QStringList expected{
        QStringLiteral("not following the leader of hall hall: its scoreboard is of version 7, and this screen "
                       "reads version %1 only")
            .arg(Payload::Version),
        QStringLiteral("not following the leader of hall hall: it is offline"),
    };
    QCOMPARE(log.lines, expected);
}

void TestFollower::waitingSaysWhy_data()
{
    QTest::addColumn<QByteArray>("status"); // the hall's retained status, if any
    QTest::addColumn<QString>("logged");
    QTest::newRow("nothing on the hall: a mistyped name?")
        << QByteArray() << QStringLiteral("nothing heard from it on the broker yet; is the hall's name right? "
                                          "(it is case-sensitive)");
    QTest::newRow("a leader that has left") << QByteArray("offline") << QStringLiteral("it is offline");
    QTest::newRow("online, its scoreboard never sent") << QByteArray("online")
                                                       << QStringLiteral("it has sent nothing for 100 ms");
}

void TestFollower::waitingSaysWhy()
{
    QFETCH(QByteArray, status);
    QFETCH(QString, logged);
    Follower follower(Hall, {}, {}, false);
    follower.setSilentAfter(100);
    LogCapture log;
    log.lines.clear();
    follower.onConnectedChanged(true);
    if (!status.isEmpty())
        follower.onMessage(topic(Payload::Topic::Status), status);
    QTest::qWait(200);
    QCOMPARE(follower.note(), LeaderNote::Waiting);
    QCOMPARE(log.lines, QStringList{QStringLiteral("not following the leader of hall hall: ") + logged});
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
    Watched watched(true);
    WindowFixture &screen = watched.screen;
    Follower &follower = watched.follower;
    watched.follow(leader.w().sequence().visible());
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
    Watched watched;
    WindowFixture &screen = watched.screen;
    Follower &follower = watched.follower;
    QObject::connect(&follower, &Follower::otherVersionShown, &screen.w(), &frmTimer::showOtherVersion);
    QSignalSpy spy(&follower, &Follower::otherVersionShown);
    follower.onConnectedChanged(true);
    follower.onMessage(topic(Payload::Topic::Status), "online");
    const QString idle = screen.screen();
    QCOMPARE(screen.w().otherVersionNote(), QString());

    // Said once in the log, and on the screen for as long as it lasts.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("version 99, and this screen reads version %1 only")
                                                .arg(Payload::Version)));
    follower.onMessage(topic(Payload::Topic::Scoreboard), R"({"number":"  7","v":99})");
    follower.onMessage(topic(Payload::Topic::Scoreboard), R"({"number":"  6","v":99})");
    QCOMPARE(spy.count(), 1);
    QVERIFY(screen.w().otherVersionNote().contains(QLatin1String("version 99")));
    QVERIFY(screen.w().emergencyWord() == nullptr);
    QCOMPARE(screen.screen(), idle); // nothing guessed from it
    QCOMPARE(screen.w().leaderNote(), LeaderNote::Lost);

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

void TestFollower::showsOneSideOfAMatch_data()
{
    // The right side's clock runs (its lamp green), the left side's waits (red).
    using Side = VisibleScoreboard::Match::Side;
    QTest::addColumn<Side>("side");
    QTest::addColumn<QColor>("leftOfTheScreen");
    QTest::addColumn<QColor>("rightOfTheScreen");
    const QColor red(0xC0, 0, 0);
    const QColor green(0, 0xC0, 0);
    QTest::newRow("both sides") << Side::None << red << green;
    QTest::newRow("the left side alone") << Side::Left << red << red;
    QTest::newRow("the right side alone") << Side::Right << green << green;
}

void TestFollower::showsOneSideOfAMatch()
{
    // A screen for each archer: a follower of one side gives that side's
    // lamp and clock the whole screen; without a match it shows the hall's count.
    QFETCH(VisibleScoreboard::Match::Side, side);
    QFETCH(QColor, leftOfTheScreen);
    QFETCH(QColor, rightOfTheScreen);
    Watched watched(false, side);
    VisibleScoreboard shown = greenCount();
    shown.match = {true, {QStringLiteral("Ann"), 20, 1, 0}, {QStringLiteral("Bo"), 17, 0, 0},
                   VisibleScoreboard::Match::Side::Right, VisibleScoreboard::Match::Side::Left, false, 1, 5, 3};
    watched.follow(shown);
    auto *board = watched.screen.w().findChild<QWidget *>(QStringLiteral("matchBoard"));
    QVERIFY(board && !board->isHidden());
    const QImage picture = board->grab().toImage();
    // Across the lamps' band, a tenth of the width in from either edge.
    const int y = picture.height() / 20;
    QCOMPARE(picture.pixelColor(picture.width() / 10, y), leftOfTheScreen);
    QCOMPARE(picture.pixelColor(picture.width() * 9 / 10, y), rightOfTheScreen);
    // Cut off, no clock of the match may pass for the leader's: the board
    // goes, the grey count and the note show; following again, it is back.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("offline"));
    watched.send(Payload::Topic::Status, "offline");
    QVERIFY(board->isHidden());
    QVERIFY(!watched.screen.w().leaderNoteLabel()->isHidden());
    QCOMPARE(watched.screen.screen(), QStringLiteral(" [ 92] other AB"));
    watched.send(Payload::Topic::Status, "online");
    QCoreApplication::sendPostedEvents();
    QVERIFY(!board->isHidden());
    watched.send(Payload::Topic::Scoreboard, Payload::encode(greenCount()));
    QCoreApplication::sendPostedEvents();
    QVERIFY(board->isHidden());
    QCOMPARE(watched.screen.screen(), QStringLiteral("green [ 92] green AB"));
}

QTEST_MAIN(TestFollower)
#include "tst_follower.moc"
