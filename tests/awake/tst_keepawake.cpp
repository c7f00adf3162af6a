// SPDX-License-Identifier: GPL-3.0-or-later
// Keeping the screen awake: held exactly while the scoreboard is shown, let
// go once when it goes; the real inhibitors find nothing to talk to here
// (offscreen, no session bus) and stay silent.
#include "awake/desktopscreensaver.h"
#include "awake/keepawake.h"
#include "awake/x11screensaver.h"

#include <QDBusConnection>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

class TestKeepAwake : public QObject
{
    Q_OBJECT
private slots:
    void holdsWhileShown_data();
    void holdsWhileShown();
    void heldFromTheStartWhenAlreadyShown();
    void letsGoWhenDestroyed();
    void withoutDisplayOrBusNothingHappens();
    void sessionBusOffered_data();
    void sessionBusOffered();
};

namespace {

// What the inhibitors were told, in order, by all of them together.
struct Log
{
    QStringList calls;
};

class RecordingInhibitor : public ScreenSaverInhibitor
{
public:
    RecordingInhibitor(Log &log, QString name) : m_log(log), m_name(std::move(name)) {}
    void hold() override { m_log.calls << m_name + QStringLiteral(" hold"); }
    void release() override { m_log.calls << m_name + QStringLiteral(" release"); }

private:
    Log &m_log;
    QString m_name;
};

KeepAwake::Inhibitors recording(Log &log)
{
    KeepAwake::Inhibitors inhibitors;
    inhibitors.push_back(std::make_unique<RecordingInhibitor>(log, QStringLiteral("x")));
    inhibitors.push_back(std::make_unique<RecordingInhibitor>(log, QStringLiteral("desktop")));
    return inhibitors;
}

const QStringList Hold{QStringLiteral("x hold"), QStringLiteral("desktop hold")};
const QStringList Release{QStringLiteral("x release"), QStringLiteral("desktop release")};

using Step = std::function<void(QWidget &)>;

} // namespace

Q_DECLARE_METATYPE(Step)

void TestKeepAwake::holdsWhileShown_data()
{
    QTest::addColumn<Step>("step");
    QTest::addColumn<QStringList>("calls");
    const Step none = [](QWidget &) {};
    QTest::newRow("shown") << none << Hold;
    QTest::newRow("shown full screen after") << Step([](QWidget &w) { w.showFullScreen(); }) << Hold;
    // A window manager that lost the window: hidden and shown again at once.
    QTest::newRow("shown again at once") << Step([](QWidget &w) {
        w.hide();
        w.show();
    }) << Hold;
    QTest::newRow("closed") << Step([](QWidget &w) { w.close(); }) << Hold + Release;
    QTest::newRow("hidden") << Step([](QWidget &w) { w.hide(); }) << Hold + Release;
    QTest::newRow("closed, then shown again") << Step([](QWidget &w) {
        w.close();
        QCoreApplication::processEvents();
        w.show();
    }) << Hold + Release + Hold;
}

void TestKeepAwake::holdsWhileShown()
{
    QFETCH(Step, step);
    QFETCH(QStringList, calls);
    Log log;
    QWidget window;
    KeepAwake awake(window, recording(log));
    QVERIFY(log.calls.isEmpty());
    QVERIFY(!awake.holding());
    window.show();
    step(window);
    QCoreApplication::processEvents();
    QCOMPARE(log.calls, calls);
    QCOMPARE(awake.holding(), window.isVisible());
}

void TestKeepAwake::heldFromTheStartWhenAlreadyShown()
{
    Log log;
    QWidget window;
    window.show();
    KeepAwake awake(window, recording(log));
    QCOMPARE(log.calls, Hold);
}

void TestKeepAwake::letsGoWhenDestroyed()
{
    Log log;
    QWidget window;
    {
        KeepAwake awake(window, recording(log));
        window.show();
    }
    QCOMPARE(log.calls, Hold + Release);
    // Gone: the window's later events reach nothing.
    window.hide();
    window.show();
    QCoreApplication::processEvents();
    QCOMPARE(log.calls, Hold + Release);
}

void TestKeepAwake::withoutDisplayOrBusNothingHappens()
{
    // The offscreen platform is no X11, and a bus that cannot be reached is none.
    const QDBusConnection noBus = QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                                                QStringLiteral("nowhere"));
    QVERIFY(!noBus.isConnected());
    KeepAwake::Inhibitors inhibitors;
    inhibitors.push_back(std::make_unique<X11ScreenSaver>());
    inhibitors.push_back(std::make_unique<DesktopScreenSaver>(noBus));
    QWidget window;
    KeepAwake awake(window, std::move(inhibitors));
    window.show();
    window.close();
    QCoreApplication::processEvents();
    QVERIFY(!awake.holding());
    QDBusConnection::disconnectFromBus(QStringLiteral("nowhere"));
}

void TestKeepAwake::sessionBusOffered_data()
{
    QTest::addColumn<bool>("address");   // DBUS_SESSION_BUS_ADDRESS set
    QTest::addColumn<bool>("busSocket"); // a "bus" in XDG_RUNTIME_DIR
    QTest::addColumn<bool>("offered");
    QTest::newRow("neither") << false << false << false;
    QTest::newRow("an address") << true << false << true;
    QTest::newRow("the runtime folder's bus") << false << true << true;
}

// No bus named and none in the runtime folder: the session bus is not asked
// for, so nothing is started to provide one.
void TestKeepAwake::sessionBusOffered()
{
    QFETCH(bool, address);
    QFETCH(bool, busSocket);
    QFETCH(bool, offered);
    QTemporaryDir runtime;
    if (busSocket)
        QVERIFY(QFile(runtime.filePath(QStringLiteral("bus"))).open(QIODevice::WriteOnly));
    const bool hadAddress = qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS");
    const QByteArray savedAddress = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    if (address)
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    else
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    const bool answer = DesktopScreenSaver::sessionBusOffered();
    qputenv("XDG_RUNTIME_DIR", savedRuntime);
    if (hadAddress)
        qputenv("DBUS_SESSION_BUS_ADDRESS", savedAddress);
    else
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    QCOMPARE(answer, offered);
}

QTEST_MAIN(TestKeepAwake)
#include "tst_keepawake.moc"
