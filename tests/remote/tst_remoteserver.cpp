// SPDX-License-Identifier: GPL-3.0-or-later
// The remote pages' server on the loopback: what it answers over HTTP, and
// which WebSockets it lets in, which it closes, and what reaches the command entry.
#include "remote/remoteserver.h"
#include "remote/remotetoken.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>
#include <QWebSocket>

#include <memory>

// Runs a RemoteServer on the loopback and talks to it as a browser would, over HTTP and
// WebSockets. Each test gets a new server from init(); open() connects a Page, which sends its
// token as the first message and records documents and the close. Receiving a document is the sign
// that a page was let in, and a spy on commandReceived shows what got through to the command side.
// Server and pages share one thread, so the waits also run the event loop that moves messages
// between them. Command is registered as a metatype so that the spy's recorded values can be read
// back.
Q_DECLARE_METATYPE(Command)

namespace {

// The rows with a wrong token change or cut off just the last of these 24 characters.
const QByteArray Token = "aB3-_xYz0123456789abcdef";

// A page's WebSocket, with what it received and how it was closed.
struct Page
{
    explicit Page(const QString &origin)
        : socket(origin)
        , documents(&socket, &QWebSocket::textMessageReceived)
        , closed(&socket, &QWebSocket::disconnected)
    {
    }
    // Has to stand before the spies: members are built in this order and destroyed in reverse, and
    // both spies are attached to the socket.
    QWebSocket socket;
    QSignalSpy documents;
    QSignalSpy closed;
};

} // namespace

class TestRemoteServer : public QObject
{
    Q_OBJECT
private slots:
    // init() and cleanup() run around each test and each table row, so no client of one is still
    // counted in the next.
    void init();
    void cleanup();
    void pagesCarryTheirHeaders_data();
    void pagesCarryTheirHeaders();
    void operatorCommands();
    void operatorMessagesOtherThanCommandsClose();
    void wrongOrMissingTokensGetNothing_data();
    void wrongOrMissingTokensGetNothing();
    void audienceOnlyWatches();
    void openAudiencePage();
    void foreignSocketsAreClosed_data();
    void foreignSocketsAreClosed();
    void atMostSixtyFourClients();
    void allowedAudiencePageCommands();
    void refusedAudiencePageStillWatches();

private:
    void startServer(bool viewOpen = false);
    std::unique_ptr<Page> open(const QByteArray &hello, const QString &path = QStringLiteral("/socket"),
                               const QString &origin = {});
    // Reads m_port, so it is of use only after startServer() has run.
    QString origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    QNetworkReply *request(const QByteArray &method, const QString &path);

    std::unique_ptr<RemoteServer> m_server;
    quint16 m_port = 0;
    QNetworkAccessManager m_network;
};

void TestRemoteServer::init() { startServer(); }

void TestRemoteServer::cleanup() { m_server.reset(); }

// Can be called again within a test: the assignment to m_server destroys the earlier server before
// the new one starts to listen. Make spies on clients() after the call, since they belong to the
// server of that moment.
void TestRemoteServer::startServer(bool viewOpen)
{
    RemoteOptions options;
    options.enabled = true;
    options.bind = QHostAddress(QHostAddress::LocalHost);
    options.token = Token;
    options.viewOpen = viewOpen;
    m_server = std::make_unique<RemoteServer>(options);
    QString error;
    QVERIFY2(m_server->start(&error), qPrintable(error));
    m_port = m_server->listeningPort();
    QVERIFY(m_port != 0);
    // The server keeps this document for pages that come later, so the tests can wait for it right
    // after open().
    m_server->clients().send(R"({"v":4})");
}

std::unique_ptr<Page> TestRemoteServer::open(const QByteArray &hello, const QString &path, const QString &from)
{
    // Null and empty differ here: a null origin is replaced by the server's own, while an empty
    // one goes to the socket as it is.
    auto page = std::make_unique<Page>(from.isNull() ? origin() : from);
    QSignalSpy connected(&page->socket, &QWebSocket::connected);
    page->socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1%2").arg(m_port).arg(path)));
    // wait() reports only signals that come while it waits, so the spy's own list is asked as
    // well. A page that did not connect is returned without its hello having been sent.
    if (!connected.wait(5000) && connected.isEmpty())
        return page;
    if (!hello.isNull())
        page->socket.sendTextMessage(QString::fromLatin1(hello));
    return page;
}

QNetworkReply *TestRemoteServer::request(const QByteArray &method, const QString &path)
{
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path)));
    // Takes the verb as an argument, so the POST and PUT rows go the same way as GET. The caller
    // disposes of the reply.
    return m_network.sendCustomRequest(request, method);
}

void TestRemoteServer::pagesCarryTheirHeaders_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("type");
    QTest::newRow("operator") << QByteArray("GET") << "/" << 200 << QByteArray("text/html; charset=utf-8");
    QTest::newRow("view") << QByteArray("GET") << "/view" << 200 << QByteArray("text/html; charset=utf-8");
    QTest::newRow("script") << QByteArray("GET") << "/operator.js" << 200
                            << QByteArray("text/javascript; charset=utf-8");
    // The path exists, but the query refuses it, so a token put there instead of behind the # gets
    // no page.
    QTest::newRow("a token in the query") << QByteArray("GET") << "/?aB3-_xYz0123456789abcdef" << 404
                                          << QByteArray("text/plain");
    QTest::newRow("unknown") << QByteArray("GET") << "/admin" << 404 << QByteArray("text/plain");
    QTest::newRow("post") << QByteArray("POST") << "/" << 405 << QByteArray("text/plain");
    QTest::newRow("put") << QByteArray("PUT") << "/view" << 405 << QByteArray("text/plain");
}

void TestRemoteServer::pagesCarryTheirHeaders()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(int, status);
    QFETCH(QByteArray, type);
    QNetworkReply *reply = request(method, path);
    // The spy can be attached after sending, because the reply finishes only once the event loop
    // runs.
    QSignalSpy finished(reply, &QNetworkReply::finished);
    QVERIFY(finished.wait(5000));
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), status);
    QCOMPARE(reply->rawHeader("Content-Type"), type);
    // Checked for the 404 and 405 rows too: refusals carry the same headers as pages.
    QVERIFY(reply->rawHeader("Content-Security-Policy").startsWith("default-src 'none'"));
    QCOMPARE(reply->rawHeader("Referrer-Policy"), QByteArray("no-referrer"));
    QCOMPARE(reply->rawHeader("Cache-Control"), QByteArray("no-store"));
    const QByteArray body = reply->readAll();
    // Pages have to be longer than 100 bytes and refusals must not be, so a refusal that came with
    // a page's body would fail.
    QCOMPARE(status == 200, body.size() > 100);
    // One row sends the token in the address, and the answer must not repeat it.
    QVERIFY(!body.contains(Token));
    reply->deleteLater();
}

void TestRemoteServer::operatorCommands()
{
    QSignalSpy commands(&m_server->clients(), &RemoteClients::commandReceived);
    const auto page = open(Token);
    QVERIFY(page->documents.wait(5000));
    QCOMPARE(page->documents.first().first().toString(), QStringLiteral(R"({"v":4})"));
    // The same document again goes out only as the heartbeat.
    m_server->clients().send(R"({"v":4})");
    m_server->clients().send(R"({"v":4,"x":1})");
    QTRY_COMPARE(page->documents.size(), 2);
    // Had the repeated document gone out, it would be the second one received and this comparison
    // would fail.
    QCOMPARE(page->documents.last().first().toString(), QStringLiteral(R"({"v":4,"x":1})"));
    // With true as second argument an unchanged document is sent all the same.
    m_server->clients().send(R"({"v":4,"x":1})", true);
    QTRY_COMPARE(page->documents.size(), 3);
    for (const char *word : {"start", "pause", "next", "finish", "pickup", "emergency"})
        page->socket.sendTextMessage(QString::fromLatin1(word));
    QTRY_COMPARE(commands.size(), 6);
    const Command expected[] = {Command::Start, Command::Pause, Command::Next, Command::Finish, Command::PickUp,
                                Command::Emergency};
    // The words travel over one socket, so the commands have to come out in the order they were
    // sent.
    for (int i = 0; i < 6; ++i)
        QCOMPARE(commands.at(i).first().value<Command>(), expected[i]);
    QVERIFY(page->closed.isEmpty());
    QCOMPARE(m_server->clients().count(), 1);
}

void TestRemoteServer::operatorMessagesOtherThanCommandsClose()
{
    // config and quit are well-formed words but no commands, the third message has a blank, and
    // the fourth is one byte past the limit of 64.
    const QString messages[] = {QStringLiteral("config"), QStringLiteral("quit"), QStringLiteral("start now"),
                                QString(65, u'x')};
    for (const QString &message : messages) {
        QSignalSpy commands(&m_server->clients(), &RemoteClients::commandReceived);
        // Each message costs its page the connection, so every round opens a new one.
        const auto page = open(Token);
        QVERIFY(page->documents.wait(5000));
        page->socket.sendTextMessage(message);
        QTRY_VERIFY2_WITH_TIMEOUT(!page->closed.isEmpty(), qPrintable(message), 5000);
        // Past 64 bytes the WebSocket itself refuses the message as too long.
        const int code = int(page->socket.closeCode());
        QVERIFY2(code == RemoteClients::RefusedCode || code == int(QWebSocketProtocol::CloseCodeTooMuchData),
                 qPrintable(QString::number(code)));
        QVERIFY(commands.isEmpty());
    }
    const auto binary = open(Token);
    QVERIFY(binary->documents.wait(5000));
    // A valid word in a binary message closes the page too; commands are taken as text.
    binary->socket.sendBinaryMessage("start");
    QTRY_VERIFY_WITH_TIMEOUT(!binary->closed.isEmpty(), 5000);
}

void TestRemoteServer::wrongOrMissingTokensGetNothing_data()
{
    QTest::addColumn<QByteArray>("hello");
    QTest::newRow("wrong") << QByteArray("aB3-_xYz0123456789abcdeX");
    QTest::newRow("a prefix") << Token.left(23);
    QTest::newRow("missing") << QByteArray("-");
    // init() starts the server without viewOpen; with it the same word would be accepted, as
    // openAudiencePage() shows.
    QTest::newRow("the view word") << QByteArray("view");
    QTest::newRow("a command first") << QByteArray("start");
    // The first message has to be the token alone: a command appended to it spoils the token.
    QTest::newRow("token and a command") << Token + " start";
}

void TestRemoteServer::wrongOrMissingTokensGetNothing()
{
    QFETCH(QByteArray, hello);
    QSignalSpy commands(&m_server->clients(), &RemoteClients::commandReceived);
    const auto page = open(hello);
    QTRY_VERIFY_WITH_TIMEOUT(!page->closed.isEmpty(), 5000);
    QCOMPARE(int(page->socket.closeCode()), RemoteClients::RefusedCode);
    // The server already holds a document from startServer(), so its absence shows that the page
    // was refused before anything was sent.
    QVERIFY(page->documents.isEmpty());
    QVERIFY(commands.isEmpty());
    QCOMPARE(m_server->clients().count(), 0);
}

void TestRemoteServer::audienceOnlyWatches()
{
    QSignalSpy commands(&m_server->clients(), &RemoteClients::commandReceived);
    const auto page = open(RemoteToken::viewToken(Token));
    QVERIFY(page->documents.wait(5000));
    // The word is a valid command, but from a page that came with the view token it leads to a
    // close instead of a signal.
    page->socket.sendTextMessage(QStringLiteral("start"));
    QTRY_VERIFY_WITH_TIMEOUT(!page->closed.isEmpty(), 5000);
    QVERIFY(commands.isEmpty());
}

void TestRemoteServer::openAudiencePage()
{
    // Replaces the server from init() with one that accepts the word view in place of a view
    // token.
    startServer(true);
    const auto page = open("view");
    QVERIFY(page->documents.wait(5000));
    // The operator's token still commands; "view" never does.
    QSignalSpy commands(&m_server->clients(), &RemoteClients::commandReceived);
    page->socket.sendTextMessage(QStringLiteral("start"));
    QTRY_VERIFY_WITH_TIMEOUT(!page->closed.isEmpty(), 5000);
    const auto operatorPage = open(Token);
    QVERIFY(operatorPage->documents.wait(5000));
    operatorPage->socket.sendTextMessage(QStringLiteral("start"));
    // Both pages sent the same word, and the count of one shows that the audience's was not passed
    // on.
    QTRY_COMPARE(commands.size(), 1);
}

void TestRemoteServer::foreignSocketsAreClosed_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("origin");
    QTest::newRow("another origin") << "/socket" << "http://evil.example";
    QTest::newRow("another port") << "/socket" << "http://127.0.0.1:1";
    QTest::newRow("no origin") << "/socket" << "";
    // The null origin makes open() use the server's own, so in this row and the next the address
    // is the one thing wrong.
    QTest::newRow("the page's path") << "/" << QString();
    QTest::newRow("a query") << "/socket?x=1" << QString();
}

void TestRemoteServer::foreignSocketsAreClosed()
{
    QFETCH(QString, path);
    QFETCH(QString, origin);
    QSignalSpy commands(&m_server->clients(), &RemoteClients::commandReceived);
    // The token is right in each row, so the refusal can come only from the origin or the path.
    const auto page = open(Token, path, origin);
    // Sent right behind the token, to show that a command does not slip through before the close.
    page->socket.sendTextMessage(QStringLiteral("start"));
    QTRY_VERIFY_WITH_TIMEOUT(!page->closed.isEmpty(), 5000);
    QVERIFY(page->documents.isEmpty());
    QVERIFY(commands.isEmpty());
    QCOMPARE(m_server->clients().count(), 0);
}

void TestRemoteServer::atMostSixtyFourClients()
{
    std::vector<std::unique_ptr<Page>> pages;
    for (int i = 0; i < RemoteChecks::MaxClients; ++i) {
        pages.push_back(open(RemoteToken::viewToken(Token)));
        // Waiting for the document makes sure that this page is counted before the next one
        // connects.
        QVERIFY(pages.back()->documents.wait(5000));
    }
    QCOMPARE(m_server->clients().count(), RemoteChecks::MaxClients);
    // The operator's token earns no place beyond the limit.
    const auto extra = open(Token);
    QTRY_VERIFY_WITH_TIMEOUT(!extra->closed.isEmpty(), 5000);
    QVERIFY(extra->documents.isEmpty());
    // One leaves; the next is let in.
    pages.front()->socket.close();
    // The server learns of the close through the event loop; a page opened before that could still
    // find it full.
    QTRY_COMPARE(m_server->clients().count(), RemoteChecks::MaxClients - 1);
    const auto next = open(Token);
    QVERIFY(next->documents.wait(5000));
}

void TestRemoteServer::allowedAudiencePageCommands()
{
    // A phone that scanned the audience's code asks; the operator allows it.
    QSignalSpy asked(&m_server->clients(), &RemoteClients::pairingAsked);
    QSignalSpy gone(&m_server->clients(), &RemoteClients::requestGone);
    QSignalSpy commands(&m_server->clients(), &RemoteClients::commandReceived);
    const auto page = open(RemoteToken::viewToken(Token));
    QVERIFY(page->documents.wait(5000));
    page->socket.sendTextMessage(QStringLiteral("pair"));
    QTRY_COMPARE(asked.size(), 1);
    // The signal carries the request's number first and the phone's address second.
    QCOMPARE(asked.first().at(1).toString(), QStringLiteral("127.0.0.1"));
    page->socket.sendTextMessage(QStringLiteral("pair")); // asked once only
    const quint64 request = asked.first().first().toULongLong();
    // Called before the event loop has read the second pair, so that word reaches the server after
    // the grant.
    m_server->clients().grant(request);
    QTRY_COMPARE(page->documents.size(), 2);
    QCOMPARE(page->documents.last().first().toString(), QStringLiteral("grant ") + QString::fromLatin1(Token));
    QCOMPARE(gone.size(), 1);
    QCOMPARE(asked.size(), 1);
    // The page commands over the socket it already has, without connecting again with the token it
    // was given.
    page->socket.sendTextMessage(QStringLiteral("start"));
    QTRY_COMPARE(commands.size(), 1);
    // The second pair travelled ahead of start on the same socket, so it has been handled by now
    // and did not close the page.
    QVERIFY(page->closed.isEmpty());
}

void TestRemoteServer::refusedAudiencePageStillWatches()
{
    QSignalSpy asked(&m_server->clients(), &RemoteClients::pairingAsked);
    QSignalSpy commands(&m_server->clients(), &RemoteClients::commandReceived);
    const auto page = open(RemoteToken::viewToken(Token));
    QVERIFY(page->documents.wait(5000));
    page->socket.sendTextMessage(QStringLiteral("pair"));
    QTRY_COMPARE(asked.size(), 1);
    m_server->clients().refuseRequest(asked.first().first().toULongLong());
    // An answer given twice, or to no request, grants nothing.
    m_server->clients().grant(asked.first().first().toULongLong());
    m_server->clients().grant(0);
    // Serves as a marker: had either grant been carried out, its message would have come second
    // instead of this document.
    m_server->clients().send(R"({"v":4,"after":1})");
    QTRY_COMPARE(page->documents.size(), 2);
    QCOMPARE(page->documents.last().first().toString(), QStringLiteral(R"({"v":4,"after":1})"));
    // The refusal left the page an audience's page, so a command closes it as in
    // audienceOnlyWatches().
    page->socket.sendTextMessage(QStringLiteral("start"));
    QTRY_VERIFY_WITH_TIMEOUT(!page->closed.isEmpty(), 5000);
    QVERIFY(commands.isEmpty());
}

// Sockets and HTTP need an event loop but no window, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestRemoteServer)
#include "tst_remoteserver.moc"
