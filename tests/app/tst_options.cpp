// SPDX-License-Identifier: GPL-3.0-or-later
// The command line: options read against the screens there are, and every
// option that cannot be followed refused with one line and status 2.
#include "app/options.h"
#include "remote/remotetoken.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Feeds argument lists to the command line reader and checks the CommandLine that comes back:
// whether the program stops, with which status and text, or which options it starts with. read()
// supplies two invented screens, so results do not depend on the machine; readWithPresets() adds
// preset folders and a club's file in a temporary folder. The table slots work in pairs, the one
// ending in _data filling the rows for its namesake. Declaring the metatype lets a list of screens
// be a column of such a table.
Q_DECLARE_METATYPE(ScreenEntry)

class TestOptions : public QObject
{
    Q_OBJECT
private slots:
    void noOptionKeepsDefaults();
    void choosesScreen_data();
    void choosesScreen();
    void refusesWithOneLine_data();
    void refusesWithOneLine();
    void listsScreens();
    void helpAndVersion_data();
    void helpAndVersion();
    void withoutScreens_data();
    void withoutScreens();
    void presetsAndSession_data();
    void presetsAndSession();
    void refusesPresetsAndSession_data();
    void refusesPresetsAndSession();
    void followerSide();
};

namespace {

// The primary screen is deliberately second in the list: picking the first by number cannot be
// confused with falling back to the primary one.
const QList<ScreenEntry> TwoScreens = {{QStringLiteral("HDMI-1"), {1920, 1080}, false},
                                       {QStringLiteral("eDP-1"), {1024, 768}, true}};

// The reader expects the program's name as the first entry, as in argv, so it is put in front here
// and the rows hold nothing but options.
CommandLine read(const QStringList &options, const QList<ScreenEntry> &screens = TwoScreens)
{
    return readCommandLine(QStringList{QStringLiteral("tarvelon")} + options, screens);
}

} // namespace

void TestOptions::noOptionKeepsDefaults()
{
    const CommandLine line = read({});
    QVERIFY(!line.exitNow);
    // -1 stands for no screen chosen; a chosen one is an index from 0.
    QCOMPARE(line.options.screen, -1);
    QVERIFY(!line.options.console);
    QVERIFY(read({"--console"}).options.console);
    QVERIFY(read({"--console", "--screen", "2"}).options.console);
    // No remote pages unless asked for; asked for, a fresh strong token each start.
    QVERIFY(!line.options.remote.enabled);
    const CommandLine remote = read({"--remote", "8080"});
    QVERIFY(!remote.exitNow);
    QVERIFY(remote.options.remote.enabled);
    QCOMPARE(remote.options.remote.port, quint16(8080));
    QCOMPARE(remote.options.remote.bind, QHostAddress(QHostAddress::Any));
    QVERIFY(RemoteToken::isStrong(remote.options.remote.token));
    // The token is random, so there is no fixed value to compare with. Two reads of the same
    // options must differ, which would fail if the token were kept between reads.
    QVERIFY(read({"--remote", "8080"}).options.remote.token != remote.options.remote.token);
    const CommandLine bound = read({"--remote", "8080", "--remote-bind", "192.168.1.5", "--remote-view-open"});
    QCOMPARE(bound.options.remote.bind, QHostAddress(QStringLiteral("192.168.1.5")));
    QVERIFY(bound.options.remote.viewOpen);
}

void TestOptions::choosesScreen_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QList<ScreenEntry>>("screens");
    // The expected value is an index from 0, while the number on the command line counts from 1:
    // "--screen 2" gives 1.
    QTest::addColumn<int>("screen");
    QTest::newRow("by name") << QStringList{"--screen", "eDP-1"} << TwoScreens << 1;
    QTest::newRow("by name, = form") << QStringList{"--screen=HDMI-1"} << TwoScreens << 0;
    QTest::newRow("first by number") << QStringList{"--screen", "1"} << TwoScreens << 0;
    QTest::newRow("last by number") << QStringList{"--screen", "2"} << TwoScreens << 1;
    // A name wins over a number that happens to spell it.
    const QList<ScreenEntry> numbered = {{"1", {800, 600}, true}, {"2", {1024, 768}, false},
                                         {"3", {1280, 768}, false}};
    QTest::newRow("name that is a number") << QStringList{"--screen", "1"} << numbered << 0;
    // In the list above, name "1" and number 1 both lead to index 0. Here the screen called "1" is
    // second, so a name match gives 1 and a number match would give 0; this row tells the two
    // rules apart.
    const QList<ScreenEntry> swapped = {{"2", {800, 600}, true}, {"1", {1024, 768}, false}};
    QTest::newRow("name before number") << QStringList{"--screen", "1"} << swapped << 1;
}

void TestOptions::choosesScreen()
{
    QFETCH(QStringList, options);
    QFETCH(QList<ScreenEntry>, screens);
    QFETCH(int, screen);
    const CommandLine line = read(options, screens);
    QVERIFY2(!line.exitNow, qPrintable(line.text));
    QCOMPARE(line.options.screen, screen);
}

void TestOptions::refusesWithOneLine_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QList<ScreenEntry>>("screens");
    QTest::addColumn<QString>("mentions"); // what the line must name, "|" between
    // A refused screen must be answered with the screens there are, each with its size and the
    // primary one marked, so that the user can correct the option from the message alone.
    const QString both = QStringLiteral("\"HDMI-1\" 1920x1080|\"eDP-1\" 1024x768 (primary)");
    QTest::newRow("unknown name") << QStringList{"--screen", "VGA-1"} << TwoScreens
                                  << "\"VGA-1\"|" + both;
    // Screen names are compared with their case; "hdmi-1" does not find "HDMI-1".
    QTest::newRow("name in other case") << QStringList{"--screen", "hdmi-1"} << TwoScreens
                                        << "\"hdmi-1\"|" + both;
    // Numbers run from 1 to the count of screens, here 2, so 0 and 3 are the nearest wrong values
    // on either side.
    QTest::newRow("number 0") << QStringList{"--screen", "0"} << TwoScreens << "\"0\"|" + both;
    QTest::newRow("number past the last") << QStringList{"--screen", "3"} << TwoScreens
                                          << "\"3\"|" + both;
    QTest::newRow("negative number") << QStringList{"--screen=-1"} << TwoScreens
                                     << "\"-1\"|" + both;
    QTest::newRow("empty name") << QStringList{"--screen="} << TwoScreens << "\"\"|" + both;
    QTest::newRow("no screens at all") << QStringList{"--screen", "1"} << QList<ScreenEntry>{}
                                       << "no screens";
    QTest::newRow("missing value") << QStringList{"--screen"} << TwoScreens << "--screen";
    QTest::newRow("unknown option") << QStringList{"--fullscreen"} << TwoScreens << "fullscreen";
    QTest::newRow("unknown short option") << QStringList{"-x"} << TwoScreens << "'x'";
    QTest::newRow("value to a flag") << QStringList{"--list-screens=yes"} << TwoScreens
                                     << "list-screens";
    QTest::newRow("argument") << QStringList{"scoreboard"} << TwoScreens << "\"scoreboard\"";
    QTest::newRow("console on a follower") << QStringList{"--console", "--follow", "mqtt://localhost/hall"}
                                           << TwoScreens << "--console|--follow";
    // A bad --screen is refused even though a listing alone would have succeeded; listsScreens()
    // covers the valid combination.
    QTest::newRow("bad screen with a listing") << QStringList{"--list-screens", "--screen", "9"}
                                               << TwoScreens << "\"9\"";
    QTest::newRow("remote port 0") << QStringList{"--remote", "0"} << TwoScreens << "--remote|\"0\"";
    // One above 65535, the largest port. Cut down to 16 bits it would become 0, so the range has
    // to be checked on the wider number.
    QTest::newRow("remote port too big") << QStringList{"--remote", "65536"} << TwoScreens << "\"65536\"";
    QTest::newRow("remote port in words") << QStringList{"--remote", "web"} << TwoScreens << "\"web\"";
    // The options that refine the remote pages are refused without --remote rather than quietly
    // ignored.
    QTest::newRow("remote bind, no remote") << QStringList{"--remote-bind", "127.0.0.1"} << TwoScreens
                                            << "--remote-bind|--remote";
    // The bind option takes a numeric address; a host name is not looked up.
    QTest::newRow("remote bind to a name") << QStringList{"--remote", "8080", "--remote-bind", "club-pc"}
                                           << TwoScreens << "\"club-pc\"";
    QTest::newRow("open view, no remote") << QStringList{"--remote-view-open"} << TwoScreens
                                          << "--remote-view-open";
    QTest::newRow("remote on a follower") << QStringList{"--remote", "8080", "--follow", "mqtt://localhost/hall"}
                                          << TwoScreens << "--remote|--follow";
    // The certificate and its key go together, and the message names the option that was left out.
    QTest::newRow("a certificate without its key") << QStringList{"--remote", "8080", "--remote-cert", "c.pem"}
                                                   << TwoScreens << "--remote-cert|--remote-key";
    QTest::newRow("no such token file") << QStringList{"--remote", "8080", "--remote-token-file", "/nonexistent"}
                                        << TwoScreens << "token file|/nonexistent";
}

void TestOptions::refusesWithOneLine()
{
    QFETCH(QStringList, options);
    QFETCH(QList<ScreenEntry>, screens);
    QFETCH(QString, mentions);
    const CommandLine line = read(options, screens);
    QVERIFY(line.exitNow);
    QCOMPARE(line.exitStatus, 2);
    QVERIFY2(line.text.startsWith(QStringLiteral("tarvelon: ")), qPrintable(line.text));
    // One line break, and that at the very end, means exactly one line. A message built from
    // several lines, such as one screen per line, would fail here.
    QVERIFY2(line.text.endsWith(QLatin1Char('\n')) && line.text.count(QLatin1Char('\n')) == 1,
             qPrintable(line.text));
    // The parts are looked for one by one, so their order and the words between them may change
    // without touching the table.
    for (const QString &part : mentions.split(QLatin1Char('|')))
        QVERIFY2(line.text.contains(part), qPrintable(line.text + " lacks " + part));
}

void TestOptions::listsScreens()
{
    const CommandLine line = read({"--list-screens"});
    QVERIFY(line.exitNow);
    QCOMPARE(line.exitStatus, 0);
    // Fields are separated by tabs for scripts to split. The first field is the number that
    // --screen accepts, and the fourth appears only on the primary screen's line.
    QCOMPARE(line.text, QStringLiteral("1\tHDMI-1\t1920x1080\n"
                                       "2\teDP-1\t1024x768\tprimary\n"));
    // A valid choice of screen does not stop the listing.
    QCOMPARE(read({"--list-screens", "--screen", "2"}).text, line.text);
}

void TestOptions::helpAndVersion_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("mentions");
    QTest::newRow("--help") << "--help" << "--screen <screen>|--list-screens|--version";
    QTest::newRow("-h") << "-h" << "--screen <screen>|--list-screens";
    // The line break belongs to the expected text, so nothing may follow the version on its line.
    QTest::newRow("--version") << "--version" << "Tarvelon " TARVELON_VERSION "\n";
    QTest::newRow("-v") << "-v" << "Tarvelon " TARVELON_VERSION "\n";
}

void TestOptions::helpAndVersion()
{
    QFETCH(QString, option);
    QFETCH(QString, mentions);
    const CommandLine line = read({option});
    QVERIFY(line.exitNow);
    QCOMPARE(line.exitStatus, 0);
    for (const QString &part : mentions.split(QLatin1Char('|')))
        QVERIFY2(line.text.contains(part), qPrintable(line.text));
}

// With no display there are no screens to check against: everything else is
// answered as with one, and what needs the screens is left for the display.
void TestOptions::withoutScreens_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("exitNow");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("mentions");
    QTest::newRow("no option") << QStringList{} << false << 0 << "";
    QTest::newRow("--help") << QStringList{"--help"} << true << 0 << "--list-screens";
    QTest::newRow("--version") << QStringList{"--version"} << true << 0 << "Tarvelon " TARVELON_VERSION;
    // Screen 9 can be neither confirmed nor refused here, and the request for help is answered
    // regardless.
    QTest::newRow("help wins over a screen") << QStringList{"--screen", "9", "--help"} << true << 0
                                             << "--screen <screen>";
    // Mistakes that can be seen without knowing the screens are refused at once, with the same
    // status 2 as when the screens are known.
    QTest::newRow("unknown option") << QStringList{"--fullscreen"} << true << 2 << "fullscreen";
    QTest::newRow("missing value") << QStringList{"--screen"} << true << 2 << "--screen";
    QTest::newRow("console on a follower") << QStringList{"--console", "--follow", "mqtt://localhost/hall"}
                                           << true << 2 << "--follow";
    // With the two usual screens this name would be refused. Here the start goes on, and the
    // choice has to be checked once the screens can be read.
    QTest::newRow("screen by name") << QStringList{"--screen", "HDMI-9"} << false << 0 << "";
    // There is nothing to list yet, so the program must not exit with an empty list; exitNow stays
    // false.
    QTest::newRow("listing") << QStringList{"--list-screens"} << false << 0 << "";
}

void TestOptions::withoutScreens()
{
    QFETCH(QStringList, options);
    QFETCH(bool, exitNow);
    QFETCH(int, status);
    QFETCH(QString, mentions);
    const CommandLine line = readCommandLineWithoutScreens(QStringList{QStringLiteral("tarvelon")} + options);
    QCOMPARE(line.exitNow, exitNow);
    QCOMPARE(line.exitStatus, status);
    QVERIFY2(line.text.contains(mentions), qPrintable(line.text));
    if (!exitNow)
        QCOMPARE(line.options.screen, -1); // nothing chosen until the screens are known
}

namespace {

// Reads the options with the shipped presets and a club's file, written from
// `club` when it is not empty, whose path stands for "CLUB" in the options.
CommandLine readWithPresets(QStringList options, const QByteArray &club)
{
    // The folder and the club's file vanish when this function returns, so everything that reads
    // them has to happen before that. The CommandLine handed back carries the values already read.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("club.json"));
    // No file is written for an empty `club`, and the "missing file" row depends on it: its path
    // then leads nowhere.
    if (!club.isEmpty()) {
        // The file object lives in this block so that it is closed, and its contents flushed to
        // disk, before the reader opens the same path.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(club) != club.size())
            return {};
    }
    // Replaces inside each string, not just whole entries, so "--preset=CLUB" works as well as
    // "--preset", "CLUB".
    options.replaceInStrings(QStringLiteral("CLUB"), path);
    // The user's folder is a path inside the temporary folder that is never created, so presets
    // kept by whoever runs the tests cannot change a result. The shipped presets are the real
    // ones.
    const PresetFolders folders{folder.filePath(QStringLiteral("user")),
                                {QStringLiteral(TARVELON_SHIPPED_PRESETS)}};
    CommandLine line = readCommandLine(QStringList{QStringLiteral("tarvelon")} + options, TwoScreens, folders);
    // The temporary path differs from run to run. Turning it back into "CLUB" lets the tables
    // compare a whole message exactly.
    line.text.replace(path, QStringLiteral("CLUB"));
    return line;
}

// Folds the options into one string so that a row can state the entire outcome: preparation 10,
// shooting 120, warning 30, mode AB, 2 practice ends and 20 ends become "10/120/30 AB, ends 2+20".
// A value that changes unexpectedly shows up even in a row about something else.
QString settingsOf(const Options &o)
{
    // Without settings of its own a command line leaves the panel alone, which is different from
    // setting it to zeros, so that case gets its own words.
    const QString settings = o.settings ? QStringLiteral("%1/%2/%3 %4")
                                              .arg(o.settings->prep, o.settings->shoot, o.settings->warn,
                                                   optionWords(o.settings->mode))
                                        : QStringLiteral("panel as ever");
    // The last two pieces disappear when there is no clock or no match, so a row that does not
    // mention them also checks that they are off.
    return QStringLiteral("%1, ends %2+%3%4%5")
        .arg(settings)
        .arg(o.plan.practiceEnds)
        .arg(o.plan.ends)
        .arg(o.clock ? ", clock" : "")
        .arg(o.match ? QStringLiteral(", match ") + o.match->word : QString());
}

} // namespace

void TestOptions::presetsAndSession_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("club");
    QTest::addColumn<QString>("settings");
    QTest::newRow("none") << QStringList{} << QByteArray() << "panel as ever, ends 0+0";
    QTest::newRow("shipped by name") << QStringList{"--preset", "wa-indoor-18m"} << QByteArray()
                                     << "10/120/30 AB, ends 2+20";
    // The file gives just the shooting time, the option and the clock. The 20 and the 30 in the
    // result are filled in for the values it leaves out, and the ends stay 0+0.
    QTest::newRow("a club's file") << QStringList{"--preset=CLUB"}
                                   << QByteArray("{\"shooting\": 240, \"option\": \"CD\", \"clock\": true}")
                                   << "20/240/30 CD, ends 0+0, clock";
    QTest::newRow("ends alone") << QStringList{"--ends", "12"} << QByteArray() << "panel as ever, ends 0+12";
    QTest::newRow("practice and clock") << QStringList{"--ends=20", "--practice-ends", "2", "--clock"}
                                        << QByteArray() << "panel as ever, ends 2+20, clock";
    // Options replace the preset's values one at a time: 2+20 becomes 0+10, while 10/120/30 AB is
    // kept. The 0 matters, since an explicit zero must win over the preset's 2 and not count as
    // left out.
    QTest::newRow("options over the preset") << QStringList{"--preset", "wa-indoor-18m", "--ends", "10",
                                                            "--practice-ends", "0", "--clock"}
                                             << QByteArray() << "10/120/30 AB, ends 0+10, clock";
    QTest::newRow("an individual match") << QStringList{"--match", "individual"} << QByteArray()
                                         << "panel as ever, ends 0+0, match individual";
    QTest::newRow("a final's preset") << QStringList{"--preset", "wa-indoor-team-final"} << QByteArray()
                                      << "20/120/30 AB, ends 0+0, match team";
    // Only the match changes from team to mixed; the times are still those of the team final's
    // preset.
    QTest::newRow("--match over the preset's") << QStringList{"--preset", "wa-indoor-team-final", "--match", "mixed"}
                                               << QByteArray() << "20/120/30 AB, ends 0+0, match mixed";
    QTest::newRow("a mixed team's shoot-off") << QStringList{"--match=shootoff-mixed"} << QByteArray()
                                              << "panel as ever, ends 0+0, match shootoff-mixed";
}

void TestOptions::presetsAndSession()
{
    QFETCH(QStringList, options);
    QFETCH(QByteArray, club);
    QFETCH(QString, settings);
    const CommandLine line = readWithPresets(options, club);
    QVERIFY2(!line.exitNow, qPrintable(line.text));
    QCOMPARE(settingsOf(line.options), settings);
}

void TestOptions::refusesPresetsAndSession_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("club");
    QTest::addColumn<QString>("line");
    // The message names every shipped preset in alphabetical order, so adding, removing or
    // renaming one means changing this row too.
    QTest::newRow("unknown preset") << QStringList{"--preset", "outdoor"} << QByteArray()
                                    << "preset outdoor: no such preset; there are practice, six-arrow-ends, "
                                       "wa-indoor-18m, wa-indoor-individual-final, wa-indoor-mixed-final, wa-indoor-team-final, wa-shootoff-individual, wa-shootoff-mixed, wa-shootoff-team";
    QTest::newRow("missing file") << QStringList{"--preset", "CLUB"} << QByteArray()
                                  << "preset CLUB: cannot be read: No such file or directory";
    QTest::newRow("broken JSON") << QStringList{"--preset", "CLUB"} << QByteArray("{\n  \"shooting\" 120\n}")
                                 << "preset CLUB, line 2, column 15: missing name separator";
    QTest::newRow("wrong value") << QStringList{"--preset", "CLUB"} << QByteArray("{\n\"ends\": -2\n}")
                                 << "preset CLUB, line 2, column 1: \"ends\" must be a whole number from 0 to 99";
    QTest::newRow("no ends") << QStringList{"--ends", "0"} << QByteArray()
                             << "--ends takes a whole number from 1 to 99, not \"0\"";
    QTest::newRow("ends in words") << QStringList{"--ends", "twenty"} << QByteArray()
                                   << "--ends takes a whole number from 1 to 99, not \"twenty\"";
    // Practice ends have a range of their own, 0 to 9, so 10 is the first value refused.
    QTest::newRow("too many practice ends") << QStringList{"--practice-ends=10"} << QByteArray()
                                            << "--practice-ends takes a whole number from 0 to 9, not \"10\"";
    // A follower refuses each option that sets up a scoreboard, and the message names the one that
    // was given; the preset and match rows below expect the same sentence.
    QTest::newRow("a follower's clock") << QStringList{"--follow", "mqtt://localhost/hall", "--clock"}
                                        << QByteArray() << "--clock sets up a scoreboard, so it cannot go with --follow";
    QTest::newRow("a follower's preset") << QStringList{"--follow", "mqtt://localhost/hall", "--preset", "practice"}
                                         << QByteArray() << "--preset sets up a scoreboard, so it cannot go with --follow";
    // The words come from matchFormatWords(), so a new match format reaches the expected message
    // without a change here.
    QTest::newRow("an unknown match") << QStringList{"--match", "duel"} << QByteArray()
                                      << "--match takes one of " + matchFormatWords().join(", ")
            + ", not \"duel\"";
    QTest::newRow("a word's case") << QStringList{"--match", "Team"} << QByteArray()
                                   << "--match takes one of " + matchFormatWords().join(", ")
            + ", not \"Team\"";
    QTest::newRow("a follower's match") << QStringList{"--follow", "mqtt://localhost/hall", "--match", "team"}
                                        << QByteArray() << "--match sets up a scoreboard, so it cannot go with --follow";
    QTest::newRow("a side alone") << QStringList{"--side", "left"} << QByteArray()
                                  << "--side needs --broker or --follow";
    // A leader is refused a side for a different reason than a scoreboard without any network, and
    // each has its own message.
    QTest::newRow("a leader's side") << QStringList{"--broker", "mqtt://localhost/hall", "--side", "left"}
                                     << QByteArray() << "--side is for --follow; the leader shows both sides";
    QTest::newRow("a side in capitals") << QStringList{"--follow", "mqtt://localhost/hall", "--side", "Left"}
                                        << QByteArray() << "--side takes left or right";
    // There is no word for both sides; leaving --side out gives that, as followerSide() checks
    // with Side::None.
    QTest::newRow("the middle") << QStringList{"--follow", "mqtt://localhost/hall", "--side", "both"}
                                << QByteArray() << "--side takes left or right";
    // Each word is valid by itself, yet giving the option twice is refused instead of letting the
    // last one win.
    QTest::newRow("two sides") << QStringList{"--follow", "mqtt://localhost/hall", "--side", "left", "--side", "right"}
                               << QByteArray() << "--side takes left or right";
}

void TestOptions::refusesPresetsAndSession()
{
    QFETCH(QStringList, options);
    QFETCH(QByteArray, club);
    QFETCH(QString, line);
    const CommandLine read = readWithPresets(options, club);
    QVERIFY(read.exitNow);
    QCOMPARE(read.exitStatus, 2);
    // Compares the complete output, unlike refusesWithOneLine(), which looks for parts: changing
    // the wording of a message means changing its row.
    QCOMPARE(read.text, QStringLiteral("tarvelon: ") + line + QLatin1Char('\n'));
}

void TestOptions::followerSide()
{
    using Side = VisibleScoreboard::Match::Side;
    const QStringList follow{"--follow", "mqtt://localhost/hall"};
    // Each case pairs the options added after --follow with the side expected. The first adds
    // nothing and must give None, and the other two cover the separate form and the = form.
    const std::pair<QStringList, Side> cases[] = {
        {{}, Side::None}, {{"--side", "left"}, Side::Left}, {{"--side=right"}, Side::Right}};
    for (const auto &[side, expected] : cases) {
        const CommandLine line = read(follow + side);
        QVERIFY2(!line.exitNow, qPrintable(line.text));
        // The role is checked each time as well, so a side that was read correctly but turned the
        // follower into something else would be noticed.
        QCOMPARE(line.options.network.role, NetworkOptions::Role::Follower);
        QCOMPARE(line.options.network.side, expected);
    }
}

// The screens are plain entries made up in this test, so no display and no GUI application are
// needed.
QTEST_GUILESS_MAIN(TestOptions)
#include "tst_options.moc"
