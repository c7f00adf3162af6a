// SPDX-License-Identifier: GPL-3.0-or-later
// What the remote pages' server takes from the network: tokens, the token
// file, the WebSocket's origin and path, the one-word messages, the paths of
// the pages, and the slowing of wrong tokens.
#include "remote/remotechecks.h"
#include "remote/remotepages.h"
#include "remote/remotetoken.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// Calls the network checks directly and compares their answers: token rules, the token file,
// origins, paths, words, pages and the slowing of wrong tokens. No server or socket is opened.
// Many tests are tables, where a _data slot fills the rows and the slot of the same name fetches
// one row and compares. Time is passed in as an argument, so waits of minutes are tested without
// sleeping. Liveness is registered as a metatype because it is a column of such a table.
Q_DECLARE_METATYPE(RemoteChecks::Liveness)

class TestRemoteChecks : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs these private slots as tests. A slot ending in _data is no test itself: it runs
    // first and fills the table for its namesake, which is then called once per row.
    void madeTokensAreStrongAndDiffer();
    void strength_data();
    void strength();
    void matching_data();
    void matching();
    void viewTokenIsItsOwn();
    void tokenFile_data();
    void tokenFile();
    void origins_data();
    void origins();
    void socketPath_data();
    void socketPath();
    void messages_data();
    void messages();
    void pages_data();
    void pages();
    void headers();
    void wrongTokensSlowAnAddress();
    void wrongTokensForgetAndStaySmall();
    void liveness_data();
    void liveness();
    void livenessOverTime_data();
    void livenessOverTime();
};

void TestRemoteChecks::madeTokensAreStrongAndDiffer()
{
    // A set drops duplicates, so it ends with 200 entries only when no two tokens were equal.
    QSet<QByteArray> seen;
    for (int i = 0; i < 200; ++i) {
        const QByteArray token = RemoteToken::make();
        QVERIFY2(RemoteToken::isStrong(token), token);
        QCOMPARE(token.size(), 32); // 192 bits
        seen.insert(token);
    }
    QCOMPARE(seen.size(), 200);
}

void TestRemoteChecks::strength_data()
{
    QTest::addColumn<QByteArray>("token");
    QTest::addColumn<bool>("strong");
    // 22 characters of a 64-letter alphabet carry 22 × 6 = 132 bits; the 21 of the next row carry
    // 126, which is below 128.
    QTest::newRow("22 URL-safe") << QByteArray("aB3-_xYz0123456789abcd") << true;
    QTest::newRow("21 URL-safe") << QByteArray("aB3-_xYz0123456789abc") << false;
    QTest::newRow("32 hex") << QByteArray("0123456789abcdef0123456789ABCDEF") << true;
    // Hex digits carry 4 bits each, so 32 make 128 and 31 only 124. This row is refused although
    // it is well past 22 characters.
    QTest::newRow("31 hex") << QByteArray("0123456789abcdef0123456789ABCDE") << false;
    // The g means the string is not hex, so its 30 characters are judged by the minimum of 22 and
    // pass.
    QTest::newRow("30 hex and a g") << QByteArray("0123456789abcdef0123456789abcg") << true;
    QTest::newRow("64") << QByteArray(64, 'k') << true;
    QTest::newRow("65") << QByteArray(65, 'k') << false;
    QTest::newRow("a blank") << QByteArray("aB3-_xYz0123 456789abcdef") << false;
    // This row and the next two have 24 characters, which is long enough, so the one foreign
    // character is what refuses them. Plus and slash belong to the ordinary Base64 alphabet, not
    // to the URL one.
    QTest::newRow("a plus") << QByteArray("aB3+_xYz0123456789abcdef") << false;
    QTest::newRow("a slash") << QByteArray("aB3/_xYz0123456789abcdef") << false;
    QTest::newRow("a hash") << QByteArray("aB3#_xYz0123456789abcdef") << false;
    QTest::newRow("non-ASCII") << QByteArray("aB3\xc3\xa9_xYz0123456789abcdef") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TestRemoteChecks::strength()
{
    QFETCH(QByteArray, token);
    QFETCH(bool, strong);
    QCOMPARE(RemoteToken::isStrong(token), strong);
}

void TestRemoteChecks::matching_data()
{
    QTest::addColumn<QByteArray>("given");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<bool>("matches");
    const QByteArray token = "aB3-_xYz0123456789abcdef";
    QTest::newRow("same") << token << token << true;
    // Same length with one differing byte, at the end here and at the start in the next row, so a
    // comparison that skips either end would be caught.
    QTest::newRow("last byte") << QByteArray("aB3-_xYz0123456789abcdeg") << token << false;
    QTest::newRow("first byte") << QByteArray("bB3-_xYz0123456789abcdef") << token << false;
    QTest::newRow("a prefix") << token.left(23) << token << false;
    QTest::newRow("longer") << token + "x" << token << false;
    // QByteArray carries its length, so the NUL is a real 25th byte. A comparison as C strings
    // would stop there and call the two equal.
    QTest::newRow("longer with NUL") << token + QByteArray(1, '\0') << token << false;
    QTest::newRow("case") << token.toUpper() << token << false;
    QTest::newRow("empty") << QByteArray() << token << false;
    // The two are equal, yet the answer is no: without an expected token nothing can match.
    QTest::newRow("nothing expected") << QByteArray() << QByteArray() << false;
}

void TestRemoteChecks::matching()
{
    QFETCH(QByteArray, given);
    QFETCH(QByteArray, expected);
    QFETCH(bool, matches);
    QCOMPARE(RemoteToken::matches(given, expected), matches);
}

void TestRemoteChecks::viewTokenIsItsOwn()
{
    // The audience's token follows from the operator's (a restart keeps it)
    // but is another, and neither grants the other.
    const QByteArray token = "aB3-_xYz0123456789abcdef";
    const QByteArray view = RemoteToken::viewToken(token);
    QCOMPARE(RemoteToken::viewToken(token), view);
    QVERIFY(RemoteToken::isStrong(view));
    QVERIFY(!RemoteToken::matches(view, token));
    // The audience's pages hold the view token, so not even the first eight characters of the
    // operator's may appear in it.
    QVERIFY(!view.contains(token.left(8)));
    // Changing just the last letter has to give another view token, so the derivation must use the
    // end of the token too.
    QVERIFY(RemoteToken::viewToken("aB3-_xYz0123456789abcdeg") != view);
}

void TestRemoteChecks::tokenFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("token"); // empty: refused
    const QByteArray good = "aB3-_xYz0123456789abcdef";
    QTest::newRow("one line") << good + "\n" << 0600 << good;
    QTest::newRow("no newline") << good << 0400 << good;
    // Blanks and the carriage return are trimmed away and the second line is ignored, which leaves
    // the 24 characters of good.
    QTest::newRow("blanks and a second line") << "  " + good + " \r\nanything\n" << 0600 << good;
    // The content of this row and the next two would pass, so the mode alone causes the refusal.
    QTest::newRow("readable by the group") << good << 0640 << QByteArray();
    QTest::newRow("readable by all") << good << 0644 << QByteArray();
    QTest::newRow("writable by others") << good << 0602 << QByteArray();
    // The mode is fine, but 16 characters are below the minimum of 22 that isStrong() applies.
    QTest::newRow("short") << QByteArray("abcdefgh12345678") << 0600 << QByteArray();
    // The first line decides even when it is empty; the reader does not go on to look for a token
    // further down.
    QTest::newRow("empty first line") << "\n" + good << 0600 << QByteArray();
    // Trimming works at the ends only. The blank in the middle stays, and a token may not contain
    // one.
    QTest::newRow("two words") << good + " " + good << 0600 << QByteArray();
}

void TestRemoteChecks::tokenFile()
{
    QFETCH(QByteArray, content);
    QFETCH(int, mode);
    QFETCH(QByteArray, token);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("token"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    // Set explicitly, since the mode of a new file depends on the umask, and after the write,
    // since a file of mode 0400 refuses an ordinary user who opens it for writing.
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
    QString error;
    const std::optional<QByteArray> read = RemoteToken::fromFile(path, &error);
    // A refusal comes back as nullopt, which value_or() turns into the empty array that the table
    // uses for refused.
    QCOMPARE(read.value_or(QByteArray()), token);
    // Exactly one of the two is present: a token without an error, or an error without a token.
    QCOMPARE(error.isEmpty(), !token.isEmpty());
    // The refusal never shows the token.
    QVERIFY(!error.contains(QLatin1String("aB3-_xYz")));
    QVERIFY(!error.contains(u'\n'));
}

// An origin matches when its scheme, host and port fit the address the WebSocket asked for; secure
// decides whether http or https is expected.
void TestRemoteChecks::origins_data()
{
    QTest::addColumn<QString>("origin");
    QTest::addColumn<QString>("requested");
    QTest::addColumn<bool>("secure");
    QTest::addColumn<bool>("same");
    QTest::newRow("same") << "http://192.168.1.5:8080" << "ws://192.168.1.5:8080/socket" << false << true;
    QTest::newRow("host in capitals") << "http://Board.Local:8080" << "ws://board.local:8080/socket" << false << true;
    QTest::newRow("default port") << "http://board" << "ws://board/socket" << false << true;
    // Port 80 is the default of http, so both sides have to be brought to a real port number
    // before they are compared.
    QTest::newRow("port 80 named") << "http://board:80" << "ws://board/socket" << false << true;
    QTest::newRow("TLS") << "https://board:8443" << "wss://board:8443/socket" << true << true;
    QTest::newRow("another port") << "http://192.168.1.5:8081" << "ws://192.168.1.5:8080/socket" << false << false;
    QTest::newRow("another host") << "http://evil.example:8080" << "ws://192.168.1.5:8080/socket" << false << false;
    // The requested host is a suffix of this one, so a comparison with endsWith() would let it
    // through.
    QTest::newRow("host as suffix") << "http://x192.168.1.5:8080" << "ws://192.168.1.5:8080/socket" << false << false;
    QTest::newRow("https on plain") << "https://board:8080" << "ws://board:8080/socket" << false << false;
    QTest::newRow("http on TLS") << "http://board:8443" << "wss://board:8443/socket" << true << false;
    QTest::newRow("no origin") << "" << "ws://board:8080/socket" << false << false;
    QTest::newRow("null origin") << "null" << "ws://board:8080/socket" << false << false;
    QTest::newRow("file page") << "file://" << "ws://board:8080/socket" << false << false;
    // An Origin header consists of scheme, host and port, so a user name here, or the path in the
    // next row, marks a value that is no origin.
    QTest::newRow("user in origin") << "http://a@board:8080" << "ws://board:8080/socket" << false << false;
    QTest::newRow("origin with a path") << "http://board:8080/x" << "ws://board:8080/socket" << false << false;
    // The request has no host to compare with, which counts as different and not as a wildcard.
    QTest::newRow("no host asked") << "http://board:8080" << "ws://:8080/socket" << false << false;
}

void TestRemoteChecks::origins()
{
    QFETCH(QString, origin);
    QFETCH(QString, requested);
    QFETCH(bool, secure);
    QFETCH(bool, same);
    QCOMPARE(RemoteChecks::sameOrigin(origin, QUrl(requested), secure), same);
}

void TestRemoteChecks::socketPath_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("the path") << "ws://b:1/socket" << true;
    QTest::newRow("root") << "ws://b:1/" << false;
    QTest::newRow("a page") << "ws://b:1/view" << false;
    QTest::newRow("trailing slash") << "ws://b:1/socket/" << false;
    QTest::newRow("capitals") << "ws://b:1/Socket" << false;
    QTest::newRow("query") << "ws://b:1/socket?t=1" << false;
    // QUrl tells a query that is present but empty from none at all, so looking only at the
    // query's text would miss this row.
    QTest::newRow("empty query") << "ws://b:1/socket?" << false;
    // %73 is the letter s. Encoding an ordinary letter does not change what a URL means, so this
    // equals /socket.
    QTest::newRow("a letter encoded is the same path") << "ws://b:1/%73ocket" << true;
    // Decoded, %2F would add a second slash; undecoded, its three characters stay in the path.
    // Neither gives /socket.
    QTest::newRow("the slash encoded") << "ws://b:1/%2Fsocket" << false;
    // The dot segment is not resolved before the comparison, although it would lead to /socket.
    QTest::newRow("dot segment") << "ws://b:1/x/../socket" << false;
}

void TestRemoteChecks::socketPath()
{
    QFETCH(QString, url);
    QFETCH(bool, accepted);
    // fromEncoded() takes percent signs as encoding, as in an address from the network; the %73
    // and %2F rows depend on it.
    QCOMPARE(RemoteChecks::isSocketPath(QUrl::fromEncoded(url.toLatin1())), accepted);
}

void TestRemoteChecks::messages_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("command"); // -1: none
    QTest::addColumn<bool>("word");
    // The column is an int so that -1 can stand for no command beside the enum's values.
    const auto c = [](Command command) { return int(command); };
    QTest::newRow("start") << "start" << c(Command::Start) << true;
    QTest::newRow("pause") << "pause" << c(Command::Pause) << true;
    QTest::newRow("next") << "next" << c(Command::Next) << true;
    QTest::newRow("finish") << "finish" << c(Command::Finish) << true;
    QTest::newRow("pickup") << "pickup" << c(Command::PickUp) << true;
    QTest::newRow("emergency") << "emergency" << c(Command::Emergency) << true;
    QTest::newRow("capitals, as the broker takes them") << "START" << c(Command::Start) << true;
    // readWord() passes this and readCommand() does not, so a caller can tell an unknown word from
    // malformed text.
    QTest::newRow("the cog") << "config" << -1 << true;
    QTest::newRow("the close image") << "quit" << -1 << true;
    QTest::newRow("a blank after") << "start " << -1 << false;
    QTest::newRow("two words") << "pick up" << -1 << false;
    QTest::newRow("newline") << "start\n" << -1 << false;
    QTest::newRow("64 bytes") << QString(64, u'x') << -1 << true;
    QTest::newRow("65 bytes") << QString(65, u'x') << -1 << false;
    // 32 × 2 = 64 bytes in UTF-8 would fit the limit seen in the rows above, so it is the
    // non-ASCII letters that refuse it.
    QTest::newRow("32 letters of two bytes") << QString(32, QChar(0xe9)) << -1 << false;
    QTest::newRow("empty") << "" << -1 << false;
    QTest::newRow("NUL") << QString(QChar(0)) + "start" << -1 << false;
    // Short printable ASCII without a blank is enough for a word; the content is not parsed.
    QTest::newRow("JSON, a word but no command") << R"({"command":"start"})" << -1 << true;
}

void TestRemoteChecks::messages()
{
    QFETCH(QString, message);
    QFETCH(int, command);
    QFETCH(bool, word);
    const std::optional<Command> got = RemoteChecks::readCommand(message);
    QCOMPARE(got ? int(*got) : -1, command);
    QCOMPARE(RemoteChecks::readWord(message).has_value(), word);
}

void TestRemoteChecks::pages_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<QString>("resource"); // empty: not found
    QTest::newRow("operator") << QByteArray("/") << QByteArray() << ":/remote/operator.html";
    QTest::newRow("view") << QByteArray("/view") << QByteArray() << ":/remote/view.html";
    QTest::newRow("script") << QByteArray("/board.js") << QByteArray() << ":/remote/board.js";
    QTest::newRow("style") << QByteArray("/remote.css") << QByteArray() << ":/remote/remote.css";
    QTest::newRow("with a query") << QByteArray("/") << QByteArray("t=1") << "";
    QTest::newRow("view slash") << QByteArray("/view/") << QByteArray() << "";
    // Both sides get the same file as /view, so what is served does not depend on the side.
    QTest::newRow("the left side's view") << QByteArray("/view/left") << QByteArray() << ":/remote/view.html";
    QTest::newRow("the right side's view") << QByteArray("/view/right") << QByteArray() << ":/remote/view.html";
    QTest::newRow("no third side") << QByteArray("/view/middle") << QByteArray() << "";
    QTest::newRow("a side with a query") << QByteArray("/view/left") << QByteArray("side=right") << "";
    // The resource exists, but its own name is not a path that finds it.
    QTest::newRow("resource path") << QByteArray("/remote/view.html") << QByteArray() << "";
    QTest::newRow("climbing") << QByteArray("/../view") << QByteArray() << "";
    // %65 is the letter e. Unlike isSocketPath(), the lookup compares the bytes as given and
    // decodes nothing.
    QTest::newRow("encoded") << QByteArray("/vi%65w") << QByteArray() << "";
    QTest::newRow("socket") << QByteArray("/socket") << QByteArray() << "";
    QTest::newRow("empty") << QByteArray() << QByteArray() << "";
    // The explicit length of 6 keeps the NUL in the path; without it the array would end after
    // /view and be found.
    QTest::newRow("NUL") << QByteArray("/view\0", 6) << QByteArray() << "";
}

void TestRemoteChecks::pages()
{
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, query);
    QFETCH(QString, resource);
    // find() returns a null pointer for an unknown path, which the next line turns into the
    // table's empty resource.
    const RemotePages::File *file = RemotePages::find(path, query);
    QCOMPARE(file ? QString(file->resource) : QString(), resource);
    // A resource that is not built in has size 0, so this catches an entry naming a file that is
    // not there.
    if (file)
        QVERIFY2(QFile(QString(file->resource)).size() > 100, qPrintable(resource));
}

void TestRemoteChecks::headers()
{
    // HTTP header names are case-insensitive, so they are lowered before the lookups below.
    QHash<QByteArray, QByteArray> headers;
    for (const auto &[name, value] : RemotePages::securityHeaders())
        headers.insert(name.toLower(), value);
    const QByteArray policy = headers.value("content-security-policy");
    QVERIFY(policy.contains("default-src 'none'"));
    QVERIFY(policy.contains("script-src 'self'"));
    QVERIFY(!policy.contains("unsafe-inline"));
    QVERIFY(!policy.contains("unsafe-eval"));
    QCOMPARE(headers.value("referrer-policy"), QByteArray("no-referrer"));
    QCOMPARE(headers.value("cache-control"), QByteArray("no-store"));
    // The pages themselves hold no script of their own: every script is a file.
    for (const char *page : {":/remote/operator.html", ":/remote/view.html"}) {
        QFile file(QString::fromLatin1(page));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray html = file.readAll();
        // Equal counts mean that each script tag starts with a src on this server; an inline
        // script would raise the first count alone.
        QCOMPARE(html.count("<script"), html.count("<script src=\"/"));
        // Finds attributes such as onclick= after a blank. Without unsafe-inline in the policy a
        // browser ignores such handlers, so a button relying on one would do nothing.
        QVERIFY(!QString::fromUtf8(html).contains(QRegularExpression(QStringLiteral("\\son[a-z]+\\s*="))));
        QVERIFY(!html.contains("style="));
    }
}

void TestRemoteChecks::wrongTokensSlowAnAddress()
{
    WrongTokens wrong;
    const QHostAddress phone(QStringLiteral("192.168.1.20"));
    const QHostAddress other(QStringLiteral("192.168.1.21"));
    qint64 now = 1000;
    // Failures up to FreeTries cost no wait, even when they all come at the same moment.
    for (int i = 0; i < WrongTokens::FreeTries; ++i) {
        QVERIFY(wrong.mayTry(phone, now));
        wrong.failed(phone, now);
    }
    // The free tries are used up: each next wrong one waits twice as long.
    QVERIFY(wrong.mayTry(phone, now));
    // The first wait is 1000 ms: refused at now + 999, allowed at now + 1000. Each further failure
    // doubles it to 2000, 4000 and so on, up to LongestWaitMs.
    qint64 wait = 1000;
    for (int i = 0; i < 8; ++i) {
        wrong.failed(phone, now);
        QVERIFY(!wrong.mayTry(phone, now + wait - 1));
        // Records are kept per address, so one phone's mistakes do not hold up its neighbour.
        QVERIFY(wrong.mayTry(other, now));
        now += wait;
        QVERIFY(wrong.mayTry(phone, now));
        wait = std::min(wait * 2, WrongTokens::LongestWaitMs);
    }
    // Eight doublings of 1000 give 256 000, so the loop reaches the cap only if LongestWaitMs is
    // no more than that; a higher cap needs more rounds.
    QCOMPARE(wait, WrongTokens::LongestWaitMs);
    wrong.failed(phone, now);
    QVERIFY(!wrong.mayTry(phone, now + WrongTokens::LongestWaitMs - 1));
    QVERIFY(wrong.mayTry(phone, now + WrongTokens::LongestWaitMs));
    // The right token clears the address's record.
    wrong.succeeded(phone);
    // now still lies inside the longest wait, so the answer can be yes only because the record is
    // gone.
    QVERIFY(wrong.mayTry(phone, now));
    // One more failure is free again, which shows that the count was reset and not just the wait.
    wrong.failed(phone, now);
    QVERIFY(wrong.mayTry(phone, now));
}

void TestRemoteChecks::wrongTokensForgetAndStaySmall()
{
    WrongTokens wrong;
    const QHostAddress phone(QStringLiteral("10.0.0.1"));
    for (int i = 0; i < 10; ++i)
        wrong.failed(phone, 0);
    QVERIFY(!wrong.mayTry(phone, 1000));
    // Long after, the record is forgotten once another failure tidies up.
    wrong.failed(QHostAddress(QStringLiteral("10.0.0.2")), WrongTokens::ForgetAfterMs + 1);
    QVERIFY(wrong.mayTry(phone, WrongTokens::ForgetAfterMs + 1));
    // The yes above could also come from a wait that had run out. On the old record this would be
    // the eleventh failure and bring a wait at once, so a yes after it shows that counting started
    // afresh.
    wrong.failed(phone, WrongTokens::ForgetAfterMs + 1);
    QVERIFY(wrong.mayTry(phone, WrongTokens::ForgetAfterMs + 1));
    // A flood of addresses pushes out the oldest, not the table's bound.
    const qint64 start = WrongTokens::ForgetAfterMs + 2;
    // Five failures have to exceed FreeTries, or the check below would find no wait.
    for (int i = 0; i < 5; ++i)
        wrong.failed(QHostAddress(QStringLiteral("10.1.0.1")), start);
    QVERIFY(!wrong.mayTry(QHostAddress(QStringLiteral("10.1.0.1")), start + 1));
    for (quint32 i = 0; i < quint32(WrongTokens::MostAddresses); ++i)
        wrong.failed(QHostAddress(0x0a020000U + i), start + 1 + i);
    // Asked for the same moment as the refusal above, so it is not time that lifted the wait: the
    // record itself was pushed out.
    QVERIFY(wrong.mayTry(QHostAddress(QStringLiteral("10.1.0.1")), start + 1));
}

void TestRemoteChecks::liveness_data()
{
    using RemoteChecks::Liveness;
    QTest::addColumn<bool>("letIn");
    QTest::addColumn<qint64>("sinceArrived");
    QTest::addColumn<qint64>("sinceHeard");
    QTest::addColumn<Liveness>("want");
    // Exactly 5000 ms is still in time; the next row, one millisecond later, is not.
    QTest::newRow("no token yet, 5 s") << false << qint64(5000) << qint64(5000) << Liveness::Keep;
    QTest::newRow("no token past 5 s") << false << qint64(5001) << qint64(5001) << Liveness::NoToken;
    QTest::newRow("no token is never pinged") << false << qint64(4000) << qint64(4000) << Liveness::Keep;
    // Once a page is let in, the time since it arrived no longer counts; 60 s is far past the
    // limit for a token.
    QTest::newRow("heard just now") << true << qint64(60000) << qint64(0) << Liveness::Keep;
    QTest::newRow("heard 9.9 s ago") << true << qint64(60000) << qint64(9999) << Liveness::Keep;
    // Ping begins at exactly 10 000 ms of silence and holds up to and including 20 000; one
    // millisecond more is Silent.
    QTest::newRow("heard 10 s ago") << true << qint64(60000) << qint64(10000) << Liveness::Ping;
    QTest::newRow("heard 20 s ago") << true << qint64(60000) << qint64(20000) << Liveness::Ping;
    QTest::newRow("silent past 20 s") << true << qint64(60000) << qint64(20001) << Liveness::Silent;
}

void TestRemoteChecks::liveness()
{
    QFETCH(bool, letIn);
    QFETCH(qint64, sinceArrived);
    QFETCH(qint64, sinceHeard);
    QFETCH(RemoteChecks::Liveness, want);
    // Large enough that subtracting the greatest age in the table, 60 000, leaves both times
    // positive.
    const qint64 now = 1'000'000;
    QCOMPARE(RemoteChecks::liveness(letIn, now - sinceArrived, now - sinceHeard, now), want);
}

void TestRemoteChecks::livenessOverTime_data()
{
    QTest::addColumn<qint64>("answersAfter"); // ms from a ping to its pong; -1: never
    // The values shift the checks against the page's arrival, because a ping can go out only when
    // a check falls due.
    QTest::addColumn<qint64>("firstCheck");   // ms from the page's arrival to the first check
    QTest::newRow("answers at once") << qint64(1) << qint64(1);
    QTest::newRow("answers at once, arrived before a check") << qint64(1) << qint64(4999);
    QTest::newRow("answers in 4 s") << qint64(4000) << qint64(2500);
    QTest::newRow("never answers") << qint64(-1) << qint64(1);
    QTest::newRow("never answers, arrived before a check") << qint64(-1) << qint64(4999);
}

// Checks every CheckMs for ten minutes: a page that answers each ping stays,
// pinged every 10 to 15 s; one that never answers is closed within 25 s.
void TestRemoteChecks::livenessOverTime()
{
    using RemoteChecks::Liveness;
    QFETCH(qint64, answersAfter);
    QFETCH(qint64, firstCheck);
    qint64 heard = 0;
    qint64 pongDue = -1;
    QList<qint64> pings;
    for (qint64 now = firstCheck; now < 600'000; now += RemoteChecks::CheckMs) {
        // A pong that came since the last check counts before the verdict, with the time it
        // arrived and not the time of this check. Judged first, a page that had answered could
        // look silent.
        if (pongDue >= 0 && pongDue <= now) {
            heard = pongDue;
            pongDue = -1;
        }
        const Liveness verdict = RemoteChecks::liveness(true, 0, heard, now);
        if (verdict == Liveness::Silent) {
            QVERIFY2(answersAfter < 0, qPrintable(QStringLiteral("an answering page closed at %1 ms").arg(now)));
            // Silence counts from 0 here, so the close comes at the first check past the limit;
            // the upper bound leaves room for the gap between two checks.
            QVERIFY2(now > RemoteChecks::IdleMs && now <= 25'000, qPrintable(QString::number(now)));
            QVERIFY(!pings.isEmpty()); // it was asked before it was closed
            return;
        }
        if (verdict == Liveness::Ping) {
            pings << now;
            // A second ping before the pong must not move its due time, or a slow page's answer
            // would keep receding.
            if (answersAfter >= 0 && pongDue < 0)
                pongDue = now + answersAfter;
        }
    }
    // Only answering pages may reach the end of the loop; the others have to leave through the
    // return above.
    QVERIFY2(answersAfter >= 0, "a page that never answers is still open after ten minutes");
    QVERIFY(pings.size() >= 2);
    for (qsizetype i = 1; i < pings.size(); ++i) {
        // An answer 4000 ms after a ping at p puts the next ping at p + 14 000 or later, so a
        // check has to fall between that and p + 15 000.
        const qint64 apart = pings[i] - pings[i - 1];
        QVERIFY2(apart >= 10'000 && apart <= 15'000, qPrintable(QString::number(apart)));
    }
}

// No window is needed, so a QCoreApplication will do. The moc file included below holds the
// meta-object code of the class, which is declared in a .cpp and not in a header.
QTEST_GUILESS_MAIN(TestRemoteChecks)
#include "tst_remotechecks.moc"
