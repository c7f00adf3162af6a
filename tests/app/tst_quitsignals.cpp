// SPDX-License-Identifier: GPL-3.0-or-later
// SIGTERM and SIGINT: caught while the handler object lives and acted on from
// the event loop, never inside the signal handler; the actions the signals had
// before come back when it goes.
#include "app/quitsignals.h"

#include <QTest>

#include <csignal>

class TestQuitSignals : public QObject
{
    Q_OBJECT
private slots:
    void actsFromTheEventLoop_data();
    void actsFromTheEventLoop();
    void previousActionsReturn();
};

namespace {

using Handler = void (*)(int);

Handler currentHandler(int signal)
{
    struct sigaction action = {};
    sigaction(signal, nullptr, &action);
    return action.sa_handler;
}

} // namespace

void TestQuitSignals::actsFromTheEventLoop_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<int>("raised");
    QTest::newRow("SIGTERM") << int(SIGTERM) << 1;
    QTest::newRow("SIGINT") << int(SIGINT) << 1;
    // Ctrl+C pressed twice before the loop came round: closed once.
    QTest::newRow("SIGINT twice") << int(SIGINT) << 2;
}

void TestQuitSignals::actsFromTheEventLoop()
{
    QFETCH(int, signal);
    QFETCH(int, raised);
    int calls = 0;
    QuitSignals quit([&calls] { ++calls; });
    for (int i = 0; i < raised; ++i)
        QCOMPARE(std::raise(signal), 0);
    QCOMPARE(calls, 0); // not from inside the handler
    QTRY_COMPARE_WITH_TIMEOUT(calls, 1, 2000);
    QCoreApplication::processEvents();
    QCOMPARE(calls, 1);
}

void TestQuitSignals::previousActionsReturn()
{
    const Handler term = currentHandler(SIGTERM);
    const Handler interrupt = currentHandler(SIGINT);
    const Handler hangUp = currentHandler(SIGHUP);
    {
        QuitSignals quit([] {});
        QVERIFY(currentHandler(SIGTERM) != term);
        QVERIFY(currentHandler(SIGINT) != interrupt);
        QVERIFY(currentHandler(SIGTERM) == currentHandler(SIGINT));
        QVERIFY(currentHandler(SIGHUP) == hangUp); // only the two
    }
    QVERIFY(currentHandler(SIGTERM) == term);
    QVERIFY(currentHandler(SIGINT) == interrupt);
}

QTEST_GUILESS_MAIN(TestQuitSignals)
#include "tst_quitsignals.moc"
