// SPDX-License-Identifier: GPL-3.0-or-later
// Presets: the shipped ones as they are installed, faults refused with the
// file, line and column, what is written read back the same, and the user's
// folder beside the shipped one.
#include "presets/presetfiles.h"

#include <QDir>
#include <QFile>
#include <QTest>

using Mode = VisibleScoreboard::Mode;

// Checks the preset reader and writer from outside, by their return values: a read gives either a
// Preset or a PresetError, and a save gives a text that is empty on success. The slots ending in
// _data fill a table, and Qt Test runs the slot of the same name once for each row, which fetches
// its columns by name. Shipped presets are compared as a one-line summary, faults by their
// position and wording, and written presets by equality after parsing.
class TestPresets : public QObject {
    Q_OBJECT
private slots:
    void shippedPresets_data();
    void shippedPresets();
    void faultsRefused_data();
    void faultsRefused();
    void leftOutSettingsTakeTheDefaults();
    void writtenIsReadBack();
    void userFolderBesideShipped();
    void savingRefusesBadNames();
};

namespace {

// The empty first member leaves out a user folder, so presets on the developer's own machine can't
// change a result. The shipped folder is fixed when the test is built.
PresetFolders shippedOnly()
{
    return { QString(), { QStringLiteral(TARVELON_SHIPPED_PRESETS) } };
}

// Flattens a preset into one line, so that a failed comparison shows every setting at once. The
// match part is added only when the preset has one. The description is left out and must be
// checked apart.
QString summary(const Preset &p)
{
    // The first arg() fills %1 to %4 in one pass with texts; the chained calls then each fill the
    // lowest number left. Practice ends stand before the counted ones: "2+20" is 2 practice ends
    // and 20 ends.
    QString text = QStringLiteral("%1/%2/%3 %4 ends %5+%6 clock %7")
        .arg(p.settings.prep, p.settings.shoot, p.settings.warn, optionWords(p.settings.mode))
        .arg(p.plan.practiceEnds)
        .arg(p.plan.ends)
        .arg(p.clock ? "on" : "off");
    if (p.match)
        text += QStringLiteral(" match %1 %2/%3 s, walk-up %4 s, %5 sets")
                    .arg(p.match->word)
                    .arg(p.match->arrowsPerSide)
                    .arg(p.match->clockSeconds)
                    .arg(p.match->walkUpSeconds)
                    .arg(p.match->mostEnds);
    return text;
}

} // namespace

void TestPresets::shippedPresets_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("settings");
    QTest::newRow("practice") << "practice"
                              << "20/120/30 AB ends 0+0 clock off";
    QTest::newRow("World Archery indoor 18 m") << "wa-indoor-18m"
                                               << "10/120/30 AB ends 2+20 clock off";
    QTest::newRow("6-arrow ends") << "six-arrow-ends"
                                  << "20/240/30 AB ends 0+0 clock off";
    // The match presets share this beginning: their ordinary settings are the defaults, and only
    // the match part differs. In the rows below, "3/20 s" means 3 arrows for a side and 20 seconds
    // on the clock.
    const QString panel = QStringLiteral("20/120/30 AB ends 0+0 clock off match ");
    QTest::newRow("indoor individual final") << "wa-indoor-individual-final"
                                             << panel + "individual 3/20 s, walk-up 10 s, 5 sets";
    QTest::newRow("indoor team final") << "wa-indoor-team-final" << panel + "team 6/120 s, walk-up 10 s, 4 sets";
    QTest::newRow("indoor mixed team final") << "wa-indoor-mixed-final"
                                             << panel + "mixed 4/80 s, walk-up 10 s, 4 sets";
    QTest::newRow("individual shoot-off") << "wa-shootoff-individual"
                                          << panel + "shootoff-individual 1/20 s, walk-up 10 s, 1 sets";
    QTest::newRow("team shoot-off") << "wa-shootoff-team" << panel + "shootoff-team 3/60 s, walk-up 10 s, 1 sets";
    QTest::newRow("mixed team shoot-off") << "wa-shootoff-mixed"
                                          << panel + "shootoff-mixed 2/40 s, walk-up 10 s, 1 sets";
}

void TestPresets::shippedPresets()
{
    QFETCH(QString, name);
    QFETCH(QString, settings);
    const PresetRead read = loadPreset(name, shippedOnly());
    // get_if guards the message: std::get<PresetError> would throw if the text were built while
    // the read holds a Preset.
    QVERIFY2(std::holds_alternative<Preset>(read),
        qPrintable(
            std::get_if<PresetError>(&read) ? std::get<PresetError>(read).toString() : QString()));
    QCOMPARE(summary(std::get<Preset>(read)), settings);
    QVERIFY(!std::get<Preset>(read).description.isEmpty());
    // The practice preset is the board as it starts.
    if (name == QLatin1String("practice")) {
        // The description is cleared on a copy because the shipped file must have one, while a
        // default Preset is compared here without it. A changed default must therefore be changed
        // in practice.json too.
        Preset defaults = std::get<Preset>(read);
        defaults.description.clear();
        QVERIFY(defaults == Preset {});
    }
}

void TestPresets::faultsRefused_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("what"); // words the fault must hold
    QTest::newRow("empty file") << QByteArray() << 1 << 1 << "";
    QTest::newRow("comma before the brace")
        << QByteArray("{\n  \"shooting\": 120,\n}\n") << 3 << 2 << "";
    QTest::newRow("unterminated") << QByteArray("{\n  \"shooting\": 120\n") << 3 << 1 << "";
    QTest::newRow("not an object") << QByteArray("[120, 30]") << 1 << 1 << "one object";
    // For a bad value the position is that of its key's opening quote: after two blanks, column 3.
    // The value itself would be further right.
    QTest::newRow("time as text") << QByteArray("{\n  \"shooting\": \"120\"\n}") << 2 << 3
                                  << "\"shooting\" must be a whole number of seconds from 0 to 999";
    QTest::newRow("time with a fraction") << QByteArray("{\"warning\": 30,\n\"preparation\": 12.5}")
                                          << 2 << 1 << "\"preparation\" must be a whole number";
    QTest::newRow("time too long")
        << QByteArray("{\n\n    \"shooting\": 1000\n}") << 3 << 5 << "0 to 999";
    QTest::newRow("negative time") << QByteArray("{\"warning\": -1}") << 1 << 2 << "\"warning\"";
    QTest::newRow("unknown option")
        << QByteArray("{\n \"option\": \"EF\"\n}") << 2 << 2 << "\"option\" must be one of";
    QTest::newRow("too many ends") << QByteArray("{\n\"ends\": 100}") << 2 << 1 << "from 0 to 99";
    QTest::newRow("too many practice ends")
        << QByteArray("{\"practiceEnds\": 10}") << 1 << 2 << "from 0 to 9";
    QTest::newRow("clock as text")
        << QByteArray("{\n\"clock\": \"yes\"}") << 2 << 1 << "true or false";
    // An unknown key is refused, not skipped, so a typing slip can't silently leave a default in
    // force.
    QTest::newRow("misspelt setting") << QByteArray("{\n  \"ends\": 20,\n  \"shootin\": 120\n}")
                                      << 3 << 3 << "unknown setting \"shootin\"";
    QTest::newRow("unknown match") << QByteArray("{\n\"match\": \"duel\"}") << 2 << 1 << "one of individual";
    // The value 30 is within range; what is refused is a match setting with no match to belong to.
    QTest::newRow("a match's time without one")
        << QByteArray("{\"matchSeconds\": 30}") << 1 << 2 << "needs a \"match\"";
    // A match's time starts at 1, whereas the ordinary shooting time may be 0.
    QTest::newRow("no time for an arrow")
        << QByteArray("{\"match\": \"individual\",\n \"matchSeconds\": 0}") << 2 << 2 << "from 1 to 999";
    QTest::newRow("too many sets")
        << QByteArray("{\"match\": \"team\",\n\n \"sets\": 100}") << 3 << 2 << "from 1 to 99";
}

void TestPresets::faultsRefused()
{
    QFETCH(QByteArray, text);
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(QString, what);
    const PresetRead read = parsePreset(text, QStringLiteral("club.json"));
    QVERIFY(std::holds_alternative<PresetError>(read));
    // A reference into the variant, valid as long as read lives and is not assigned to.
    const PresetError &error = std::get<PresetError>(read);
    QCOMPARE(error.line, line);
    QCOMPARE(error.column, column);
    QVERIFY2(error.what.contains(what), qPrintable(error.what));
    // contains() is true for an empty text, so rows that ask for no words need this check to prove
    // that the fault says something.
    QVERIFY(!error.what.isEmpty());
    const QString words = error.toString();
    QVERIFY(words.startsWith(
        QStringLiteral("preset club.json, line %1, column %2: ").arg(line).arg(column)));
    QVERIFY(!words.contains(u'\n'));
}

// Preparation 20 and warning 30 come from the defaults, while the three settings given replace
// theirs. The option is written in lower case here and still comes back as "Without ends".
void TestPresets::leftOutSettingsTakeTheDefaults()
{
    const PresetRead read
        = parsePreset("{\"shooting\": 90, \"option\": \"without ends\", \"clock\": true}",
            QStringLiteral("x.json"));
    QVERIFY(std::holds_alternative<Preset>(read));
    QCOMPARE(
        summary(std::get<Preset>(read)), QStringLiteral("20/90/30 Without ends ends 0+0 clock on"));
}

void TestPresets::writtenIsReadBack()
{
    // Each mode makes the trip through text, as the option is written as words and must be
    // recognised again.
    for (Mode mode : { Mode::EndsAB, Mode::EndsCD, Mode::Single, Mode::Warmup }) {
        Preset preset;
        preset.settings
            = { QStringLiteral("10"), QStringLiteral("240"), QStringLiteral("45"), mode };
        // 12 ends and 3 practice ends: the other way round, 12 would be past the 9 practice ends
        // the parser takes.
        preset.plan = { 12, 3 };
        // True for one mode only, so the loop covers both values of the clock.
        preset.clock = mode == Mode::Single;
        preset.description = QStringLiteral("Club night");
        const PresetRead read = parsePreset(writePreset(preset), QStringLiteral("x.json"));
        QVERIFY(std::holds_alternative<Preset>(read));
        QVERIFY(std::get<Preset>(read) == preset);
    }
    // A club's own times for a match come back as written.
    Preset final;
    // matchFormat supplies the word and the arrows; the three times and counts set below must
    // travel in the file themselves, since the word alone could only bring back the format's own.
    final.match = matchFormat(QStringLiteral("para-individual"));
    final.match->clockSeconds = 40;
    final.match->walkUpSeconds = 15;
    final.match->mostEnds = 3;
    const PresetRead read = parsePreset(writePreset(final), QStringLiteral("x.json"));
    QVERIFY(std::holds_alternative<Preset>(read));
    QVERIFY(std::get<Preset>(read) == final);
}

void TestPresets::userFolderBesideShipped()
{
    QTemporaryDir home;
    PresetFolders folders = shippedOnly();
    // The folder does not exist yet inside the fresh temporary directory, so the first save has to
    // create it along with its parent.
    folders.user = home.filePath(QStringLiteral("tarvelon/presets"));
    Preset mine;
    mine.settings.shoot = QStringLiteral("180");
    // An empty text means saved. The name is that of a shipped preset on purpose, for the checks
    // on hiding below.
    QCOMPARE(savePreset(QStringLiteral("practice"), mine, folders), QString());
    QCOMPARE(savePreset(QStringLiteral("club-night_2"), mine, folders), QString());
    QStringList names;
    // The star marks entries from the user's folder, so one comparison covers names, order and
    // origin.
    for (const PresetEntry &entry : listPresets(folders))
        names << entry.name + (entry.shipped ? "" : "*");
    // The user's first; the user's "practice" hides the shipped one.
    QCOMPARE(
        names, QStringList({ "club-night_2*", "practice*", "six-arrow-ends", "wa-indoor-18m",
                   "wa-indoor-individual-final", "wa-indoor-mixed-final", "wa-indoor-team-final",
                   "wa-shootoff-individual", "wa-shootoff-mixed", "wa-shootoff-team" }));
    // By name the user's folder wins: 180 is the value saved above, where the shipped file has
    // 120.
    const PresetRead byName = loadPreset(QStringLiteral("practice"), folders);
    QVERIFY(std::holds_alternative<Preset>(byName));
    QCOMPARE(std::get<Preset>(byName).settings.shoot, QStringLiteral("180"));
    // A path names one file and passes by the search, so the shipped preset stays reachable
    // although its name is hidden.
    const PresetRead byFile
        = loadPreset(QStringLiteral(TARVELON_SHIPPED_PRESETS "/practice.json"), folders);
    QCOMPARE(std::get<Preset>(byFile).settings.shoot, QStringLiteral("120"));
    // "indoor" is part of several names but equal to none, and a part is not enough. With no file
    // there is no line or column in the message; it lists the names to choose from instead.
    const PresetRead unknown = loadPreset(QStringLiteral("indoor"), folders);
    QVERIFY(std::holds_alternative<PresetError>(unknown));
    QCOMPARE(std::get<PresetError>(unknown).toString(),
        QStringLiteral("preset indoor: no such preset; there are club-night_2, practice, "
                       "six-arrow-ends, wa-indoor-18m, wa-indoor-individual-final, wa-indoor-mixed-final, wa-indoor-team-final, wa-shootoff-individual, wa-shootoff-mixed, wa-shootoff-team"));
    // A path to an absent file is a reading fault, told apart from an unknown name.
    const PresetRead missing = loadPreset(home.filePath(QStringLiteral("gone.json")), folders);
    QVERIFY(std::get<PresetError>(missing).what.startsWith(QStringLiteral("cannot be read")));
}

void TestPresets::savingRefusesBadNames()
{
    QTemporaryDir home;
    PresetFolders folders { home.path(), {} };
    // One name for each rule: not empty, no way out of the folder, no blanks, no dot. The name is
    // also the failure message, to show which one got through.
    for (const char *name : { "", "../escape", "with space", "dot.json" })
        QVERIFY2(!savePreset(QString::fromUtf8(name), Preset {}, folders).isEmpty(), name);
    // A refusal must come before anything is created, so not even an empty file may remain.
    QVERIFY(QDir(home.path()).isEmpty());
}

// Runs with a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestPresets)
#include "tst_presets.moc"
