// SPDX-License-Identifier: GPL-3.0-or-later
// The one reader of everything that arrives from the broker: what the leader
// sends comes back unchanged, and anything else is refused as a whole.
#include "network/payload.h"
#include "support/sequencefixture.h"
#include "support/windowfixture.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRadioButton>

#include <QSignalSpy>
#include <QTest>

Q_DECLARE_METATYPE(Payload::Topic)

using Payload::Topic;

class TestPayload : public QObject
{
    Q_OBJECT
private slots:
    void scoreboardsOfAWholeEndComeBack();
    void sessionAndClockComeBack();
    void soundAndStatusComeBack();
    void refused_data();
    void refused();
    void commands_data();
    void commands();
    void emergencyField();
    void offeredAndWords();
    void otherVersions_data();
    void otherVersions();
    void matchesComeBack();
    void longestMatchFits();
    void refusedMatches_data();
    void refusedMatches();
};

namespace {

using Match = VisibleScoreboard::Match;

// The leader's scoreboard, sent and read again: within the bound, and the same.
void comesBack(const VisibleScoreboard &shown)
{
    const QByteArray bytes = Payload::encode(shown);
    QVERIFY2(bytes.size() <= Payload::MaxDocument, bytes);
    const Payload::Received back = Payload::parse(Topic::Scoreboard, bytes);
    QVERIFY2(std::holds_alternative<VisibleScoreboard>(back), bytes);
    QCOMPARE(describe(std::get<VisibleScoreboard>(back)), describe(shown));
    QVERIFY(std::get<VisibleScoreboard>(back) == shown);
}

// A match in its second set, B's clock running, A with an arrow lost.
VisibleScoreboard matchShown()
{
    VisibleScoreboard shown;
    shown.lamp = Green;
    shown.numberColor = Green;
    shown.number = QStringLiteral(" 17");
    shown.run = VisibleScoreboard::Run::Running;
    shown.match = {true, {QStringLiteral("Ann"), 20, 1, 1}, {QStringLiteral("Bo"), 17, 1, 0},
                   Match::Side::Right, Match::Side::Left, false, 2, 5, 3};
    return shown;
}

} // namespace

void TestPayload::scoreboardsOfAWholeEndComeBack()
{
    WindowFixture f;
    f.configure("2", "3", "1");
    QSignalSpy spy(&f.w().sequence(), &Sequence::visibleChanged);
    f.w().onCmdStartClick();
    for (int n = 0; n < 14; ++n) {
        f.tick();
        QCoreApplication::sendPostedEvents();
    }
    f.w().OptCalentamiento->click();
    f.w().onCmdPauseClick();
    QCoreApplication::sendPostedEvents();
    QVERIFY(spy.count() > 12);
    for (const QList<QVariant> &args : std::as_const(spy))
        comesBack(args.at(0).value<VisibleScoreboard>());
}

void TestPayload::sessionAndClockComeBack()
{
    // The leader's corner and clock reach a follower as the leader shows them.
    const VisibleScoreboard::EndCount counts[] = {{1, 2, true, false}, {20, 20, false, false}, {0, 0, false, true}};
    for (const VisibleScoreboard::EndCount &count : counts) {
        for (const char *clock : {"", "00:00", "23:59"}) {
            VisibleScoreboard shown;
            shown.endCount = count;
            shown.clock = QString::fromLatin1(clock);
            const QByteArray bytes = Payload::encode(shown);
            QVERIFY(bytes.startsWith("{\"banner\""));
            QVERIFY(bytes.contains("\"v\":4"));
            const Payload::Received back = Payload::parse(Topic::Scoreboard, bytes);
            QVERIFY2(std::holds_alternative<VisibleScoreboard>(back), bytes);
            QVERIFY(std::get<VisibleScoreboard>(back) == shown);
        }
    }
}

void TestPayload::soundAndStatusComeBack()
{
    for (SoundSignal s : {SoundSignal::BeepOnce, SoundSignal::BeepTwice, SoundSignal::PickUp, SoundSignal::Pause,
                          SoundSignal::Emergency}) {
        const Payload::Sound sound{s, 123456789012};
        const Payload::Received back = Payload::parse(Topic::Sound, Payload::encode(sound));
        QVERIFY(std::holds_alternative<Payload::Sound>(back));
        QVERIFY(std::get<Payload::Sound>(back) == sound);
    }
    for (bool online : {true, false}) {
        const Payload::Received back = Payload::parse(Topic::Status, Payload::encode(Payload::Status{online}));
        QVERIFY(std::holds_alternative<Payload::Status>(back));
        QCOMPARE(std::get<Payload::Status>(back).online, online);
    }
}

void TestPayload::refused_data()
{
    QTest::addColumn<Topic>("topic");
    QTest::addColumn<QByteArray>("payload");
    const QByteArray good = Payload::encode(VisibleScoreboard{});
    const auto with = [&good](const char *from, const char *to) {
        QByteArray b = good;
        return b.replace(from, to);
    };
    QTest::newRow("scoreboard: empty") << Topic::Scoreboard << QByteArray();
    QTest::newRow("scoreboard: long") << Topic::Scoreboard << QByteArray(2000, ' ') + good;
    QTest::newRow("scoreboard: binary") << Topic::Scoreboard << QByteArray("\x00\xff\x7b\x22", 4);
    QTest::newRow("scoreboard: array") << Topic::Scoreboard << "[" + good + "]";
    QTest::newRow("scoreboard: blanks") << Topic::Scoreboard << with(",", ", ");
    QTest::newRow("scoreboard: version 4.0") << Topic::Scoreboard << with("\"v\":4", "\"v\":4.0");
    QTest::newRow("scoreboard: version as text") << Topic::Scoreboard << with("\"v\":4", "\"v\":\"4\"");
    QTest::newRow("scoreboard: no emergency") << Topic::Scoreboard << with(",\"emergency\":false", "");
    QTest::newRow("scoreboard: emergency as text")
        << Topic::Scoreboard << with("\"emergency\":false", "\"emergency\":\"no\"");
    QTest::newRow("scoreboard: missing key") << Topic::Scoreboard << with("\"banner\":false,", "");
    QTest::newRow("scoreboard: extra key") << Topic::Scoreboard << with("{", "{\"a\":1,");
    QTest::newRow("scoreboard: duplicate key") << Topic::Scoreboard << with("{", "{\"banner\":true,");
    QTest::newRow("scoreboard: banner as text") << Topic::Scoreboard << with("false", "\"false\"");
    QTest::newRow("scoreboard: blue number") << Topic::Scoreboard << with("\"colour\":\"yellow\"", "\"colour\":\"blue\"");
    QTest::newRow("scoreboard: no lamp") << Topic::Scoreboard << with("\"lamp\":\"red\"", "\"lamp\":\"\"");
    QTest::newRow("scoreboard: two-figure number") << Topic::Scoreboard << with("\"000\"", "\"12\"");
    QTest::newRow("scoreboard: four figures") << Topic::Scoreboard << with("\"000\"", "\"1200\"");
    QTest::newRow("scoreboard: letters in number") << Topic::Scoreboard << with("\"000\"", "\"1a2\"");
    QTest::newRow("scoreboard: blank inside number") << Topic::Scoreboard << with("\"000\"", "\"1 2\"");
    QTest::newRow("scoreboard: only blanks") << Topic::Scoreboard << with("\"000\"", "\"   \"");
    QTest::newRow("scoreboard: letters AC") << Topic::Scoreboard << with("\"letters\":\"AB\"", "\"letters\":\"AC\"");
    QTest::newRow("scoreboard: phase 6") << Topic::Scoreboard << with("\"phase\":0", "\"phase\":6");
    QTest::newRow("scoreboard: phase -1") << Topic::Scoreboard << with("\"phase\":0", "\"phase\":-1");
    QTest::newRow("scoreboard: phase 1.5") << Topic::Scoreboard << with("\"phase\":0", "\"phase\":1.5");
    QTest::newRow("scoreboard: unknown mode") << Topic::Scoreboard << with("ends-ab", "ends-xy");
    QTest::newRow("scoreboard: no session") << Topic::Scoreboard << with(R"(,"session":{"clock":"","end":0,"of":0,"over":false,"practice":false})", "");
    QTest::newRow("scoreboard: session as text") << Topic::Scoreboard << with(R"({"clock":"","end":0,"of":0,"over":false,"practice":false})", R"("end 0")");
    QTest::newRow("scoreboard: session short a key") << Topic::Scoreboard << with(R"("over":false,)", "");
    QTest::newRow("scoreboard: end 100") << Topic::Scoreboard << with(R"("end":0)", R"("end":100)");
    QTest::newRow("scoreboard: of -1") << Topic::Scoreboard << with(R"("of":0)", R"("of":-1)");
    QTest::newRow("scoreboard: over as number") << Topic::Scoreboard << with(R"("over":false)", R"("over":0)");
    QTest::newRow("scoreboard: clock 25:00") << Topic::Scoreboard << with(R"("clock":"")", R"("clock":"25:00")");
    QTest::newRow("scoreboard: clock with seconds") << Topic::Scoreboard << with(R"("clock":"")", R"("clock":"14:05:00")");
    QTest::newRow("scoreboard: clock in words") << Topic::Scoreboard << with(R"("clock":"")", R"("clock":"noon!")");
    QTest::newRow("scoreboard: no offered") << Topic::Scoreboard << with(R"("offered":[],)", "");
    QTest::newRow("scoreboard: offered as text") << Topic::Scoreboard << with(R"("offered":[])", R"("offered":"start")");
    QTest::newRow("scoreboard: offers the cog") << Topic::Scoreboard << with(R"("offered":[])", R"("offered":["config"])");
    QTest::newRow("scoreboard: offers a word twice") << Topic::Scoreboard << with(R"("offered":[])", R"("offered":["start","start"])");
    QTest::newRow("scoreboard: offers out of order") << Topic::Scoreboard << with(R"("offered":[])", R"("offered":["pickup","start"])");
    QTest::newRow("scoreboard: offers in capitals") << Topic::Scoreboard << with(R"("offered":[])", R"("offered":["Start"])");
    QTest::newRow("scoreboard: no words") << Topic::Scoreboard << with(R"(,"words":"Idle; Start begins with preparation AB")", "");
    QTest::newRow("scoreboard: words of another state") << Topic::Scoreboard << with("Idle; Start begins", "Idle; Start ends");
    QTest::newRow("scoreboard: words as number") << Topic::Scoreboard << with(R"("Idle; Start begins with preparation AB")", "1");
    QTest::newRow("sound: empty") << Topic::Sound << QByteArray();
    QTest::newRow("sound: unknown pattern") << Topic::Sound << QByteArray(R"({"pattern":"siren","t":5,"v":4})");
    QTest::newRow("sound: negative time") << Topic::Sound << QByteArray(R"({"pattern":"pause","t":-5,"v":4})");
    QTest::newRow("sound: huge time") << Topic::Sound << QByteArray(R"({"pattern":"pause","t":1e300,"v":4})");
    QTest::newRow("sound: text time") << Topic::Sound << QByteArray(R"({"pattern":"pause","t":"5","v":4})");
    QTest::newRow("sound: the first version") << Topic::Sound << QByteArray(R"({"pattern":"pause","t":5,"v":1})");
    QTest::newRow("status: capitals") << Topic::Status << QByteArray("Online");
    QTest::newRow("status: blank after") << Topic::Status << QByteArray("online ");
    QTest::newRow("status: JSON") << Topic::Status << QByteArray(R"({"status":"online"})");
    QTest::newRow("status: empty") << Topic::Status << QByteArray();
}

void TestPayload::refused()
{
    QFETCH(Topic, topic);
    QFETCH(QByteArray, payload);
    QVERIFY(std::holds_alternative<std::monostate>(Payload::parse(topic, payload)));
}

void TestPayload::commands_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("command"); // -1: refused
    const auto c = [](Command command) { return int(command); };
    QTest::newRow("start") << QByteArray("start") << c(Command::Start);
    QTest::newRow("capitals and blanks") << QByteArray(" \tSTART\r\n") << c(Command::Start);
    QTest::newRow("pause") << QByteArray("Pause") << c(Command::Pause);
    QTest::newRow("next") << QByteArray("next\n") << c(Command::Next);
    QTest::newRow("finish") << QByteArray("fInIsH") << c(Command::Finish);
    QTest::newRow("pickup") << QByteArray("pickup") << c(Command::PickUp);
    QTest::newRow("emergency") << QByteArray("Emergency\n") << c(Command::Emergency);
    QTest::newRow("not the cog") << QByteArray("config") << -1;
    QTest::newRow("not the close image") << QByteArray("quit") << -1;
    QTest::newRow("64 bytes") << QByteArray(59, ' ') + "pause" << c(Command::Pause);
    QTest::newRow("empty") << QByteArray() << -1;
    QTest::newRow("blanks only") << QByteArray("   ") << -1;
    QTest::newRow("long") << QByteArray(60, ' ') + "pause" << -1;
    QTest::newRow("binary") << QByteArray("\x00\x01\xfe\xff", 4) << -1;
    QTest::newRow("NUL after word") << QByteArray("start\0", 6) << -1;
    QTest::newRow("JSON") << QByteArray(R"({"command":"start"})") << -1;
    QTest::newRow("unknown word") << QByteArray("stop") << -1;
    QTest::newRow("trailing text") << QByteArray("start now") << -1;
    QTest::newRow("two words") << QByteArray("pick up") << -1;
    QTest::newRow("prefix") << QByteArray("star") << -1;
    QTest::newRow("non-ASCII capital") << QByteArray("ſtart") << -1;
}

void TestPayload::commands()
{
    QFETCH(QByteArray, payload);
    QFETCH(int, command);
    const Payload::Received got = Payload::parse(Topic::Command, payload);
    if (command < 0) {
        QVERIFY(std::holds_alternative<std::monostate>(got));
        return;
    }
    QVERIFY(std::holds_alternative<Command>(got));
    QCOMPARE(int(std::get<Command>(got)), command);
}

void TestPayload::emergencyField()
{
    // The stopped hall travels as a field of its own, and comes back.
    VisibleScoreboard stopped;
    stopped.emergency = true;
    const QByteArray bytes = Payload::encode(stopped);
    QVERIFY2(bytes.contains(R"("emergency":true)"), bytes);
    QVERIFY2(bytes.contains(R"("v":4)"), bytes);
    const Payload::Received back = Payload::parse(Topic::Scoreboard, bytes);
    QVERIFY(std::holds_alternative<VisibleScoreboard>(back));
    QVERIFY(std::get<VisibleScoreboard>(back).emergency);
    QVERIFY(std::get<VisibleScoreboard>(back) == stopped);
}

void TestPayload::offeredAndWords()
{
    // The operator's pages read the commands offered and the words of what
    // comes next from the document; each set of commands comes back as sent.
    const Command six[] = {Command::Start, Command::Pause, Command::Next, Command::Finish, Command::PickUp,
                           Command::Emergency};
    for (quint8 bits = 0; bits < 64; ++bits) {
        Payload::Offer offered;
        for (int i = 0; i < 6; ++i) {
            if (bits & (1U << i))
                offered.add(six[i]);
        }
        VisibleScoreboard shown;
        shown.run = VisibleScoreboard::Run::Paused;
        shown.phase = 2;
        shown.next = VisibleScoreboard::Stage::EndOver;
        const QByteArray bytes = Payload::encode(shown, offered);
        QVERIFY2(bytes.contains(R"("words":"Paused: shooting AB 000 s, then the end is over")"), bytes);
        QCOMPARE(bytes.contains(R"("offered":["start")"), bool(bits & 1U));
        Payload::Offer back;
        const Payload::Received got = Payload::parse(Topic::Scoreboard, bytes, &back);
        QVERIFY2(std::holds_alternative<VisibleScoreboard>(got), bytes);
        QCOMPARE(back.bits, offered.bits);
        for (int i = 0; i < 6; ++i)
            QCOMPARE(back.has(six[i]), bool(bits & (1U << i)));
    }
    // Neither the cog nor the close image can be offered on the network.
    Payload::Offer none;
    none.add(Command::Config);
    none.add(Command::Quit);
    QCOMPARE(none.bits, quint8(0));
    QVERIFY(!none.has(Command::Config));
}

void TestPayload::otherVersions_data()
{
    // A document of another version is told apart from a broken one, so a
    // follower can say so instead of guessing at it.
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<qint64>("version"); // 0: refused as broken
    // Each older document: the newest one less the fields each version added.
    QByteArray third = Payload::encode(VisibleScoreboard{});
    third.replace(R"(,"match":null)", "").replace(R"("v":4)", R"("v":3)");
    QTest::newRow("the third version") << third << qint64(3);
    QByteArray second = third;
    second.replace(R"("offered":[],)", "").replace(R"(,"words":"Idle; Start begins with preparation AB")", "");
    QTest::newRow("the second version") << second.replace(R"("v":3)", R"("v":2)") << qint64(2);
    QByteArray first = second;
    first.replace(R"(,"emergency":false)", "").replace(R"("v":2)", R"("v":1)");
    QTest::newRow("the first version") << first << qint64(1);
    QTest::newRow("a newer one") << QByteArray(R"({"clock":"12:00","v":5})") << qint64(5);
    QTest::newRow("much newer") << QByteArray(R"({"v":40})") << qint64(40);
    QTest::newRow("ours, but broken") << QByteArray(R"({"v":4})") << qint64(0);
    QTest::newRow("no version") << QByteArray(R"({"number":"  1"})") << qint64(0);
    QTest::newRow("version as text") << QByteArray(R"({"v":"4"})") << qint64(0);
    QTest::newRow("negative") << QByteArray(R"({"v":-3})") << qint64(0);
    QTest::newRow("not compact") << QByteArray(R"({"v": 4})") << qint64(0);
    QTest::newRow("long") << QByteArray(R"({"a":")") + QByteArray(1100, 'x') + R"(","v":4})" << qint64(0);
}

void TestPayload::otherVersions()
{
    QFETCH(QByteArray, payload);
    QFETCH(qint64, version);
    const Payload::Received got = Payload::parse(Topic::Scoreboard, payload);
    if (version == 0) {
        QVERIFY(std::holds_alternative<std::monostate>(got));
        return;
    }
    QVERIFY(std::holds_alternative<Payload::OtherVersion>(got));
    QCOMPARE(std::get<Payload::OtherVersion>(got).version, version);
    // Other topics know no such thing.
    QVERIFY(std::holds_alternative<std::monostate>(Payload::parse(Topic::Sound, payload)));
}

void TestPayload::matchesComeBack()
{
    // Every change a match's end shows, from the walk-up through switches
    // and a time-out to the set's close, reaches a follower as the leader shows it.
    SequenceFixture f;
    qint64 steadyMs = 0;
    f.sequence.setSteadyClock([&steadyMs] { return steadyMs; });
    MatchFormat format = *matchFormat(QStringLiteral("individual"));
    format.walkUpSeconds = 2;
    format.clockSeconds = 3;
    QVERIFY(f.sequence.setMatch(format));
    QVERIFY(f.sequence.setSideNames(QStringLiteral("Zoë \"Z\""), QStringLiteral("Ōkubo 大")));
    QSignalSpy spy(&f.sequence, &Sequence::visibleChanged);
    QVERIFY(f.perform(Command::Start));
    for (int n = 0; n < 14; ++n) {
        steadyMs += 1000;
        f.tick();
        QCoreApplication::sendPostedEvents();
        if (n % 3 == 0)
            f.perform(Command::Next);
        QCoreApplication::sendPostedEvents();
    }
    QVERIFY(f.sequence.shown().match.on);
    QVERIFY(spy.count() > 10);
    for (const QList<QVariant> &args : std::as_const(spy))
        comesBack(args.at(0).value<VisibleScoreboard>());
    // No match, no clocks: the field is null and the reader gives none.
    QVERIFY(Payload::encode(VisibleScoreboard{}).contains(R"("match":null)"));
}

void TestPayload::longestMatchFits()
{
    // The longest names in the widest characters, in every figure's most:
    // still one document the reader takes.
    VisibleScoreboard shown = matchShown();
    const QString widest(Match::MostNameLength, QChar(0x2F00));
    shown.match.left = {widest, 999, 12, 12};
    shown.match.right = {QString(Match::MostNameLength, u'"'), 999, 0, 24};
    shown.match.arrows = 24;
    shown.match.end = 99;
    shown.match.ends = 99;
    shown.endCount = {99, 99, true, false};
    shown.clock = QStringLiteral("23:59");
    Payload::Offer all;
    for (Command c : {Command::Start, Command::Pause, Command::Next, Command::Finish, Command::PickUp,
                      Command::Emergency})
        all.add(c);
    const QByteArray bytes = Payload::encode(shown, all);
    QVERIFY2(bytes.size() <= Payload::MaxDocument, QByteArray::number(bytes.size()));
    const Payload::Received back = Payload::parse(Topic::Scoreboard, bytes);
    QVERIFY2(std::holds_alternative<VisibleScoreboard>(back), bytes);
    QVERIFY(std::get<VisibleScoreboard>(back) == shown);
}

void TestPayload::refusedMatches_data()
{
    // A match's fields hold only what a leader can show.
    QTest::addColumn<QByteArray>("payload");
    const QByteArray good = Payload::encode(matchShown());
    QVERIFY(std::holds_alternative<VisibleScoreboard>(Payload::parse(Topic::Scoreboard, good)));
    const auto with = [&good](const char *from, const char *to) {
        if (!good.contains(from))
            qFatal("not in the document: %s", from);
        QByteArray b = good;
        return b.replace(from, to);
    };
    const auto matchAs = [&good](const QJsonValue &value) {
        QJsonObject o = QJsonDocument::fromJson(good).object();
        o[QLatin1String("match")] = value;
        return QJsonDocument(o).toJson(QJsonDocument::Compact);
    };
    QTest::newRow("match as text") << matchAs(QStringLiteral("on"));
    QTest::newRow("match as true") << matchAs(true);
    QTest::newRow("match empty") << matchAs(QJsonObject{});
    QTest::newRow("a key missing") << with(R"(,"walkUp":false)", "");
    QTest::newRow("a key more") << with(R"(,"walkUp":false)", R"(,"walkUp":false,"x":1)");
    QTest::newRow("walk-up as number") << with(R"("walkUp":false)", R"("walkUp":0)");
    QTest::newRow("no name") << with(R"("name":"Bo")", R"("name":"")");
    QTest::newRow("a name too long") << with(R"("name":"Bo")", R"("name":"Bobobobobobob")");
    QTest::newRow("a name with a tab") << with(R"("name":"Bo")", R"("name":"B	o")");
    QTest::newRow("a name with a line break") << with(R"("name":"Bo")", R"("name":"B
o")");
    QTest::newRow("a name as number") << with(R"("name":"Bo")", R"("name":7)");
    QTest::newRow("four figures") << with(R"("seconds":17)", R"("seconds":1000)");
    QTest::newRow("negative seconds") << with(R"("seconds":17)", R"("seconds":-1)");
    QTest::newRow("more arrows than the end") << with(R"("lost":1,"name":"Ann","seconds":20,"shot":1)",
                                                      R"("lost":1,"name":"Ann","seconds":20,"shot":3)");
    QTest::newRow("a clock short a key") << with(R"("lost":0,"name":"Bo")", R"("name":"Bo")");
    QTest::newRow("turn to the middle") << with(R"("turn":"right")", R"("turn":"middle")");
    QTest::newRow("turn in capitals") << with(R"("turn":"right")", R"("turn":"Right")");
    QTest::newRow("set past the match") << with(R"("end":2)", R"("end":6)");
    QTest::newRow("no sets") << with(R"("end":2)", R"("end":0)").replace(R"("of":5)", R"("of":0)");
    QTest::newRow("arrows 25") << with(R"("arrows":3)", R"("arrows":25)");
    QTest::newRow("arrows 0") << with(R"("arrows":3)", R"("arrows":0)");
}

void TestPayload::refusedMatches()
{
    QFETCH(QByteArray, payload);
    QVERIFY2(std::holds_alternative<std::monostate>(Payload::parse(Topic::Scoreboard, payload)), payload);
}

QTEST_MAIN(TestPayload)
#include "tst_payload.moc"
