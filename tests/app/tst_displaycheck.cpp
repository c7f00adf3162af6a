// SPDX-License-Identifier: GPL-3.0-or-later
// The check made before Qt starts: which settings mean X11 and nothing else,
// and the one line a start gets when that X server cannot be reached.
#include "app/displaycheck.h"

#include <QTest>

// Runs tables of platform settings and argument lists through the start-up check and compares the
// verdicts, the shortened argument lists and the wording of the complaint. Each slot ending in
// _data fills rows, and QtTest then runs the slot of the same name once per row. Settings are
// mostly passed in as plain values; the slots that need the process environment set or clear the
// variables themselves before calling the check.
class TestDisplayCheck : public QObject
{
    Q_OBJECT
private slots:
    void x11Only_data();
    void x11Only();
    void readsTheCommandLineFirst();
    void dropsPlatformArguments_data();
    void dropsPlatformArguments();
    void problems_data();
    void problems();
};

namespace {

// A display number nobody serves on this machine.
QByteArray unservedDisplay()
{
    // Walks down from 599 to 501 and takes the first number with neither a socket nor a lock file:
    // with X599 present and 598 free the result is ":598". A leftover lock alone is enough to skip
    // a number.
    for (int number = 599; number > 500; --number) {
        if (!QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number))
            && !QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
            return ":" + QByteArray::number(number);
    }
    // Empty when all 99 numbers are taken; problems_data() checks for that before it builds a row.
    return {};
}

} // namespace

void TestDisplayCheck::x11Only_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QByteArray>("sessionType");
    QTest::addColumn<bool>("x11Only");
    QTest::newRow("Qt's default") << "" << QByteArray() << true;
    QTest::newRow("default in an X11 session") << "" << QByteArray("x11") << true;
    // The session type decides only while no platform is named; the next row names xcb and gets
    // the opposite answer in the same session.
    QTest::newRow("default in a Wayland session") << "" << QByteArray("wayland") << false;
    QTest::newRow("xcb asked for in a Wayland session") << "xcb" << QByteArray("wayland") << true;
    QTest::newRow("xcb with a parameter") << "xcb:nosomething" << QByteArray() << true;
    // Entries are separated by semicolons, and each one must be xcb. One other entry, before or
    // after it, gives Qt something else to start on, so the last two mixed rows expect false.
    QTest::newRow("xcb twice") << "xcb;xcb" << QByteArray() << true;
    QTest::newRow("offscreen") << "offscreen" << QByteArray() << false;
    QTest::newRow("minimal") << "minimal" << QByteArray() << false;
    QTest::newRow("wayland, then xcb") << "wayland;xcb" << QByteArray() << false;
    QTest::newRow("xcb, then offscreen") << "xcb;offscreen" << QByteArray() << false;
}

void TestDisplayCheck::x11Only()
{
    QFETCH(QString, platform);
    QFETCH(QByteArray, sessionType);
    QFETCH(bool, x11Only);
    QCOMPARE(startsOnX11Only({platform, QByteArray(), sessionType}), x11Only);
}

void TestDisplayCheck::readsTheCommandLineFirst()
{
    // The environment differs from what the second command line asks for, so the comparisons show
    // which source won.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_SESSION_TYPE", "x11");
    PlatformSetting setting = platformSetting({"tarvelon", "--console"});
    QCOMPARE(setting.platform, QStringLiteral("offscreen"));
    QCOMPARE(setting.display, QByteArray());
    QCOMPARE(setting.sessionType, QByteArray("x11"));

    // Covers both spellings, one dash and two, with an unrelated option behind them that must not
    // disturb the values.
    setting = platformSetting({"tarvelon", "-platform", "xcb", "--display", ":7", "--console"});
    QCOMPARE(setting.platform, QStringLiteral("xcb"));
    QCOMPARE(setting.display, QByteArray(":7"));
    // A trailing option without its value is Qt's to refuse, not a setting.
    QCOMPARE(platformSetting({"tarvelon", "-platform"}).platform, QStringLiteral("offscreen"));
    qunsetenv("XDG_SESSION_TYPE");
}

void TestDisplayCheck::dropsPlatformArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("kept");
    QTest::newRow("none") << QStringList{"tarvelon", "--version"} << QStringList{"tarvelon", "--version"};
    QTest::newRow("both, one dash and two")
        << QStringList{"tarvelon", "-platform", "xcb", "--help", "--display", ":3"}
        << QStringList{"tarvelon", "--help"};
    // The word after -display is its value whatever it looks like, so --screen goes with it and
    // --version stays.
    QTest::newRow("value that looks like an option")
        << QStringList{"tarvelon", "-display", "--screen", "--version"}
        << QStringList{"tarvelon", "--version"};
    QTest::newRow("trailing, without a value")
        << QStringList{"tarvelon", "--console", "-platform"}
        << QStringList{"tarvelon", "--console", "-platform"};
    QTest::newRow("the program's own options stay")
        << QStringList{"tarvelon", "--screen", "display"} << QStringList{"tarvelon", "--screen", "display"};
}

void TestDisplayCheck::dropsPlatformArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, kept);
    QCOMPARE(withoutPlatformArguments(arguments), kept);
}

void TestDisplayCheck::problems_data()
{
    const QByteArray unserved = unservedDisplay();
    // An empty display would turn the "unserved display" row into another "no DISPLAY" case, so it
    // stops here.
    QVERIFY(!unserved.isEmpty());
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QByteArray>("display"); // -display; DISPLAY is unset
    QTest::addColumn<QString>("mentions");   // empty: no problem
    QTest::newRow("no DISPLAY") << "xcb" << QByteArray() << "DISPLAY is not set";
    QTest::newRow("no DISPLAY, Qt's default") << "" << QByteArray() << "DISPLAY is not set";
    QTest::newRow("unserved display") << "xcb" << unserved << QString::fromLatin1("\"" + unserved + "\"");
    QTest::newRow("offscreen needs none") << "offscreen" << QByteArray() << "";
    // A dead display is no problem for a platform that does not use it.
    QTest::newRow("offscreen with an unserved display") << "offscreen" << unserved << "";
}

void TestDisplayCheck::problems()
{
    QFETCH(QString, platform);
    QFETCH(QByteArray, display);
    QFETCH(QString, mentions);
    const QByteArray saved = qgetenv("DISPLAY");
    // On a desktop DISPLAY is normally set and would hide the "no DISPLAY" cases. It is put back
    // before the first check, because a failing QVERIFY2 leaves the function at once and later
    // rows would run without it.
    qunsetenv("DISPLAY");
    const QString problem = displayProblem({platform, display, QByteArray()});
    if (!saved.isEmpty())
        qputenv("DISPLAY", saved);
    if (mentions.isEmpty()) {
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        return;
    }
    QVERIFY2(problem.startsWith(QStringLiteral("tarvelon: ")) && problem.count(u'\n') == 1
                 && problem.endsWith(u'\n'),
             qPrintable(problem));
    // Whatever the cause, the line must also point to the script and to a virtual display.
    for (const QString &part : {mentions, QStringLiteral("scripts/run"), QStringLiteral("virtual display")})
        QVERIFY2(problem.contains(part), qPrintable(problem + " lacks " + part));
}

// Uses QCoreApplication, so the test itself runs where no display can be reached.
QTEST_GUILESS_MAIN(TestDisplayCheck)
#include "tst_displaycheck.moc"
