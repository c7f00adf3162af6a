// SPDX-License-Identifier: GPL-3.0-or-later
// The console's line on a leader's link to the broker: its words for each
// state, where it goes, and a leader whose broker is not there shown retrying
// and why. (Connected is shown against a real broker by the network suites.)
#include "console/brokerline.h"
#include "console/consolewindow.h"
#include "network/leader.h"
#include "support/windowfixture.h"

#include <QTest>

class TestBrokerLine : public QObject
{
    Q_OBJECT
private slots:
    void words_data();
    void words();
    void onlyWhenLeading();
    void retryingAndWhy();
};

namespace {

const QString Address = QStringLiteral("mqtt://127.0.0.1:1/hall");

} // namespace

void TestBrokerLine::words_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("why");
    QTest::addColumn<QString>("expected");
    QTest::newRow("connecting") << int(LinkState::Kind::Connecting) << QString()
                                << QStringLiteral("Broker: connecting to %1").arg(Address);
    QTest::newRow("connected") << int(LinkState::Kind::Connected) << QString()
                               << QStringLiteral("Broker: connected to %1").arg(Address);
    QTest::newRow("retrying") << int(LinkState::Kind::Retrying) << QStringLiteral("broker refused: not authorised")
                              << QStringLiteral("Broker: retrying %1 (broker refused: not authorised)").arg(Address);
}

void TestBrokerLine::words()
{
    QFETCH(int, kind);
    QFETCH(QString, why);
    QFETCH(QString, expected);
    QCOMPARE(brokerWords({LinkState::Kind(kind), Address, why}), expected);
}

void TestBrokerLine::onlyWhenLeading()
{
    // A console without a broker is as it was: no line at all.
    WindowFixture board;
    auto *console = new ConsoleWindow(board.w());
    QCOMPARE(console->brokerLine(), nullptr);
    QCOMPARE(console->findChildren<BrokerLine *>().size(), 0);
}

void TestBrokerLine::retryingAndWhy()
{
    WindowFixture board;
    auto *console = new ConsoleWindow(board.w());
    Leader leader(*BrokerAddress::parse(Address, nullptr), {}, {});
    QCOMPARE(leader.prepare(), QString());
    console->watchBroker(leader);
    BrokerLine *line = console->brokerLine();
    QVERIFY(line);
    QCOMPARE(line->text(), QStringLiteral("Broker: connecting to %1").arg(Address));
    // Nothing listens on port 1: refused at once, said with the library's words.
    QTest::ignoreMessage(QtWarningMsg, "cannot connect to the broker: Connection refused.");
    leader.start();
    QTRY_COMPARE_WITH_TIMEOUT(line->text(),
                              QStringLiteral("Broker: retrying %1 (cannot connect to the broker: Connection refused.)")
                                  .arg(Address),
                              2000);
    QVERIFY(!line->styleSheet().isEmpty());
}

QTEST_MAIN(TestBrokerLine)
#include "tst_brokerline.moc"
