// SPDX-License-Identifier: GPL-3.0-or-later
// Finding the remote pages: the QR codes, the console's page with the
// operator's address and the requests for control, and key V on the
// scoreboard, which shows only the audience's page's code.
#include "remote/qrimage.h"
#include "remote/remoteaddresses.h"
#include "remote/remotelink.h"
#include "remote/remotepanel.h"
#include "remote/remoteserver.h"
#include "remote/remotetoken.h"
#include "remote/viewcode.h"
#include "support/windowfixture.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWebSocket>

namespace {

// Checks how the remote pages are found: the QR images, the addresses put into them, the
// operator's panel and the code that key V shows in the main window. The panel tests start a
// RemoteLink on the loopback, and one of them joins as a phone over a WebSocket and follows a
// request from pair to the granted token. Codes on screen are checked by drawing the same text
// again with qrImage() and comparing pixels, so no decoder is needed.
const QByteArray Token = "aB3-_xYz0123456789abcdef";

// Port 0 lets the system choose a free port, so callers ask the server for listeningPort(). On
// failure the reason is logged and null returned, which callers check before use.
std::unique_ptr<RemoteLink> loopbackLink()
{
    RemoteOptions options;
    options.enabled = true;
    options.bind = QHostAddress(QHostAddress::LocalHost);
    options.port = 0;
    options.token = Token;
    QString error;
    auto link = RemoteLink::create(options, &error);
    if (!link)
        qWarning() << error;
    return link;
}

// Whether the image has a QR code's finder pattern with its top left module at (x, y).
bool finderAt(const QImage &image, int x, int y, int module)
{
    // Reads the top left pixel of a module as a sample of the whole; a grey value below 128 counts
    // as dark.
    const auto dark = [&](int mx, int my) { return qGray(image.pixel(x + mx * module, y + my * module)) < 128; };
    for (int i = 0; i < 7; ++i) {
        if (!dark(i, 0) || !dark(i, 6) || !dark(0, i) || !dark(6, i))
            return false;
    }
    // Inside the dark border lies a light ring, sampled at two corners, and within it the dark 3
    // by 3 core, sampled at its centre and one corner.
    return !dark(1, 1) && !dark(5, 5) && dark(3, 3) && dark(2, 4);
}

} // namespace

class TestRemoteConsole : public QObject
{
    Q_OBJECT
private slots:
    void qrCodes_data();
    void qrCodes();
    void addresses_data();
    void addresses();
    void consoleShowsTheOperatorsAddress();
    void consoleAllowsARequest();
    void keyShowsOnlyTheAudiencesCode();
};

void TestRemoteConsole::qrCodes_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("module");
    QTest::addColumn<bool>("made");
    QTest::newRow("an operator's address") << QByteArray("http://192.168.100.200:65535/#" + Token) << 4 << true;
    QTest::newRow("one pixel a module") << QByteArray("http://10.0.0.1:8080/view") << 1 << true;
    // The largest QR code holds 2953 bytes, so 8000 have to give a null image.
    QTest::newRow("too long for a QR code") << QByteArray(8000, 'x') << 4 << false;
    QTest::newRow("no module") << QByteArray("x") << 0 << false;
}

void TestRemoteConsole::qrCodes()
{
    QFETCH(QByteArray, text);
    QFETCH(int, module);
    QFETCH(bool, made);
    const QImage image = qrImage(text, module);
    QCOMPARE(!image.isNull(), made);
    // Returns before the arithmetic below, which would divide by zero in the row with module 0.
    if (!made)
        return;
    QCOMPARE(image.width(), image.height());
    const int modules = image.width() / module;
    QCOMPARE(image.width() % module, 0);
    QCOMPARE((modules - 8 - 21) % 4, 0); // a QR code is 21 + 4k modules, plus the quiet zone
    // The quiet zone is white; the three finder patterns stand in their corners.
    QCOMPARE(qGray(image.pixel(0, 0)), 255);
    QCOMPARE(qGray(image.pixel(4 * module - 1, 4 * module - 1)), 255);
    // Seven modules back from the quiet zone on the far side. The smallest code has 21 + 8 = 29
    // modules, so 29 - 4 - 7 = 18, at 4 pixels each 72.
    const int far = (modules - 4 - 7) * module;
    QVERIFY(finderAt(image, 4 * module, 4 * module, module));
    QVERIFY(finderAt(image, far, 4 * module, module));
    QVERIFY(finderAt(image, 4 * module, far, module));
    // The fourth corner has no finder pattern; that is how a reader knows which way up the code
    // is.
    QVERIFY(!finderAt(image, far, far, module));
}

void TestRemoteConsole::addresses_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QByteArray>("viewToken");
    QTest::addColumn<bool>("secure");
    QTest::addColumn<QString>("operatorAddress");
    QTest::addColumn<QString>("viewAddress");
    const QString token = QString::fromLatin1(Token);
    // The token stands after the #, a part of the address that browsers do not send to the server.
    QTest::newRow("plain") << "192.168.1.5" << QByteArray("vvvv") << false << "http://192.168.1.5:8080/#" + token
                           << "http://192.168.1.5:8080/view#vvvv";
    QTest::newRow("open view") << "10.0.0.2" << QByteArray() << false << "http://10.0.0.2:8080/#" + token
                               << "http://10.0.0.2:8080/view";
    // An IPv6 host needs brackets, or its colons would run into the one before the port.
    QTest::newRow("TLS, IPv6") << "fe80::1" << QByteArray("vvvv") << true << "https://[fe80::1]:8080/#" + token
                               << "https://[fe80::1]:8080/view#vvvv";
}

void TestRemoteConsole::addresses()
{
    QFETCH(QString, host);
    QFETCH(QByteArray, viewToken);
    QFETCH(bool, secure);
    QFETCH(QString, operatorAddress);
    QFETCH(QString, viewAddress);
    const QHostAddress address(host);
    QCOMPARE(RemoteAddresses::operatorAddress(address, 8080, secure, Token), operatorAddress);
    QCOMPARE(RemoteAddresses::viewAddress(address, 8080, secure, viewToken), viewAddress);
    // Listening on one address, that one alone is offered.
    QCOMPARE(RemoteAddresses::reachable(address), QList<QHostAddress>{address});
    // For Any the list depends on the machine and may be empty, so only the kind of address is
    // checked.
    for (const QHostAddress &any : RemoteAddresses::reachable(QHostAddress(QHostAddress::Any)))
        QVERIFY(!any.isNull() && any.protocol() == QAbstractSocket::IPv4Protocol);
}

void TestRemoteConsole::consoleShowsTheOperatorsAddress()
{
    const auto link = loopbackLink();
    QVERIFY(link);
    RemotePanel panel(*link);
    const QString expected = QStringLiteral("http://127.0.0.1:%1/#").arg(link->server().listeningPort())
                             + QString::fromLatin1(Token);
    QCOMPARE(panel.shownAddress(), expected);
    const auto labels = panel.findChildren<QLabel *>();
    // A pixmap can have another format than the image it was made from, and images of different
    // formats compare as unequal, hence the conversion.
    const bool coded = std::any_of(labels.begin(), labels.end(), [&](QLabel *label) {
        return !label->pixmap().isNull()
               && label->pixmap().toImage().convertToFormat(QImage::Format_Grayscale8) == qrImage(expected.toUtf8(), 4);
    });
    QVERIFY(coded);
    QCOMPARE(panel.waitingRequests(), 0);
}

void TestRemoteConsole::consoleAllowsARequest()
{
    const auto link = loopbackLink();
    QVERIFY(link);
    RemotePanel panel(*link);
    const quint16 port = link->server().listeningPort();
    // The argument is the Origin the socket sends; it has to name the server's own address to pass
    // the origin check.
    QWebSocket phone(QStringLiteral("http://127.0.0.1:%1").arg(port));
    QSignalSpy messages(&phone, &QWebSocket::textMessageReceived);
    QSignalSpy connected(&phone, &QWebSocket::connected);
    phone.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/socket").arg(port)));
    QVERIFY(connected.wait(5000));
    phone.sendTextMessage(QString::fromLatin1(RemoteToken::viewToken(Token)));
    link->server().clients().send(R"({"v":4})");
    // The document's arrival shows that the view token was accepted, so the request below comes
    // from a page already let in.
    QTRY_COMPARE(messages.size(), 1);
    phone.sendTextMessage(QStringLiteral("pair"));
    // Server and phone share this thread, so the QTRY macros have to run the event loop before
    // either sees the other's messages.
    QTRY_COMPARE(panel.waitingRequests(), 1);
    const auto labels = panel.findChildren<QLabel *>();
    QVERIFY(std::any_of(labels.begin(), labels.end(), [](QLabel *label) {
        return label->text() == QLatin1String("A phone at 127.0.0.1 asks for control");
    }));
    QPushButton *allow = nullptr;
    for (QPushButton *button : panel.findChildren<QPushButton *>()) {
        if (button->text() == QLatin1String("Allow"))
            allow = button;
    }
    QVERIFY(allow);
    allow->click();
    QTRY_COMPARE(messages.size(), 2);
    QCOMPARE(messages.last().first().toString(), QStringLiteral("grant ") + QString::fromLatin1(Token));
    QTRY_COMPARE(panel.waitingRequests(), 0);
}

void TestRemoteConsole::keyShowsOnlyTheAudiencesCode()
{
    WindowFixture f;
    const QString view = QStringLiteral("http://10.0.0.2:8080/view#vvvv");
    auto *code = new ViewCode(f.w(), view);
    QCOMPARE(ViewCode::ShownMs, 30'000);
    QVERIFY(!code->isShown());
    QTest::keyClick(&f.w(), Qt::Key_V);
    QVERIFY(code->isShown());
    QLabel *shown = nullptr;
    for (QLabel *label : f.w().findChildren<QLabel *>()) {
        // Hidden labels and small pictures are passed over: the code has to be wider than half the
        // window's height.
        if (!label->isHidden() && !label->pixmap().isNull() && label->pixmap().width() > f.w().height() / 2)
            shown = label;
    }
    QVERIFY(shown);
    // Large, and the audience's page's code: the same modules as the small one.
    const QImage small = qrImage(view.toUtf8(), 1);
    // At one pixel a module the width is the number of modules, so the division gives the scale:
    // 296 pixels for 37 modules would be 8.
    const int module = shown->pixmap().width() / small.width();
    QVERIFY(module >= 4);
    // A scale that was not a whole number would fail here, as the redrawn image would have another
    // width.
    QCOMPARE(shown->pixmap().toImage().convertToFormat(QImage::Format_Grayscale8), qrImage(view.toUtf8(), module));
    QCOMPARE(f.screen(), QStringLiteral("red [120] red AB")); // nothing else changed
    QTest::keyClick(&f.w(), Qt::Key_V);
    QVERIFY(!code->isShown());
    // With the panel open V is no key of the scoreboard's.
    f.w().onCmdConfigClick();
    QTest::keyClick(&f.w(), Qt::Key_V);
    QVERIFY(!code->isShown());
}

// Widgets and pixmaps need a full QApplication, so this program does not use the guiless main.
QTEST_MAIN(TestRemoteConsole)
#include "tst_remoteconsole.moc"
