// SPDX-License-Identifier: GPL-3.0-or-later
// Broker addresses, hall names and credentials: what is accepted and why the
// rest is refused before anything connects.
#include "network/brokeraddress.h"
#include "network/credentials.h"

#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

class TestNetworkOptions : public QObject
{
    Q_OBJECT
private slots:
    void addresses_data();
    void addresses();
    void credentialLines_data();
    void credentialLines();
    void credentialsFileMustBePrivate();
    void credentialsFifoRefusedAtOnce();
};

void TestNetworkOptions::addresses_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("parsed"); // empty: refused
    QTest::newRow("plain") << "mqtt://broker.club/hall-1" << "mqtt://broker.club:1883/hall-1";
    QTest::newRow("port") << "mqtt://10.0.0.5:1999/Main_Hall" << "mqtt://10.0.0.5:1999/Main_Hall";
    QTest::newRow("tls default port") << "mqtts://broker/h" << "mqtts://broker:8883/h";
    QTest::newRow("IPv6") << "mqtt://[::1]:1884/h" << "mqtt://[::1]:1884/h";
    QTest::newRow("64-letter hall") << "mqtt://b/" + QString(64, u'x') << "mqtt://b:1883/" + QString(64, u'x');
    QTest::newRow("65-letter hall") << "mqtt://b/" + QString(65, u'x') << "";
    QTest::newRow("no hall") << "mqtt://broker" << "";
    QTest::newRow("empty hall") << "mqtt://broker/" << "";
    QTest::newRow("hall with slash") << "mqtt://broker/a/b" << "";
    QTest::newRow("hall with plus") << "mqtt://broker/a+" << "";
    QTest::newRow("hall with hash") << "mqtt://broker/a%23" << "";
    QTest::newRow("hall with dot") << "mqtt://broker/a.b" << "";
    // Escaped, they reach the check decoded; '$' alone let a final newline by.
    QTest::newRow("hall with final newline") << "mqtt://broker/h1%0A" << "";
    QTest::newRow("hall with final CR LF") << "mqtt://broker/h1%0D%0A" << "";
    QTest::newRow("hall with NUL") << "mqtt://broker/h1%00" << "";
    QTest::newRow("hall with NUL inside") << "mqtt://broker/h%00x" << "";
    QTest::newRow("hall with escaped plus") << "mqtt://broker/h%2B" << "";
    QTest::newRow("hall with escaped slash") << "mqtt://broker/a%2Fb" << "";
    QTest::newRow("hall with final tab") << "mqtt://broker/h1%09" << "";
    QTest::newRow("other scheme") << "http://broker/h" << "";
    QTest::newRow("no scheme") << "broker/h" << "";
    QTest::newRow("no host") << "mqtt:///h" << "";
    QTest::newRow("password in URL") << "mqtt://user:secret@broker/h" << "";
    QTest::newRow("user in URL") << "mqtt://user@broker/h" << "";
    QTest::newRow("query") << "mqtt://broker/h?x=1" << "";
    QTest::newRow("port 0") << "mqtt://broker:0/h" << "";
    QTest::newRow("port too big") << "mqtt://broker:70000/h" << "";
    QTest::newRow("empty") << "" << "";
}

void TestNetworkOptions::addresses()
{
    QFETCH(QString, url);
    QFETCH(QString, parsed);
    QString error;
    const std::optional<BrokerAddress> address = BrokerAddress::parse(url, &error);
    QCOMPARE(address ? address->toString() : QString(), parsed);
    QCOMPARE(error.isEmpty(), address.has_value());
    QVERIFY(!error.contains(u'\n'));
    if (url.contains(QLatin1String("secret")))
        QVERIFY(!error.contains(QLatin1String("secret")));
}

void TestNetworkOptions::credentialLines_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("user");     // empty: refused
    QTest::addColumn<QString>("password");
    QTest::newRow("two lines") << QByteArray("user=op\npassword=s3 cret\n") << "op" << "s3 cret";
    QTest::newRow("comments, CRLF") << QByteArray("# club\r\nuser = op\r\n\r\npassword=x=y\r\n") << "op" << "x=y";
    QTest::newRow("empty password") << QByteArray("user=op\npassword=") << "op" << "";
    QTest::newRow("blanks around =") << QByteArray("user = op\npassword = s3 cret\n") << "op" << "s3 cret";
    QTest::newRow("tabs and final blanks") << QByteArray("user\t=\top \npassword =\tx \t\r\n") << "op" << "x";
    QTest::newRow("no password") << QByteArray("user=op\n") << "" << "";
    QTest::newRow("no user") << QByteArray("password=x\n") << "" << "";
    QTest::newRow("other key") << QByteArray("user=op\npassword=x\nhost=y\n") << "" << "";
    QTest::newRow("two users") << QByteArray("user=a\nuser=b\npassword=x\n") << "" << "";
    QTest::newRow("bare word") << QByteArray("op\nsecret\n") << "" << "";
}

void TestNetworkOptions::credentialLines()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QString error;
    const std::optional<Credentials> c = Credentials::parse(text, &error);
    QCOMPARE(c ? c->user : QString(), user);
    QCOMPARE(c ? c->password : QString(), password);
    QCOMPARE(error.isEmpty(), c.has_value());
    QVERIFY(!error.contains(QLatin1String("secret")));
}

void TestNetworkOptions::credentialsFileMustBePrivate()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mqtt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("user=op\npassword=secret\n");
    file.close();
    QString error;
    for (mode_t mode : {0644, 0640, 0604, 0660}) {
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode), 0);
        QVERIFY2(!Credentials::load(path, &error), QByteArray::number(mode, 8));
        QVERIFY(error.contains(QLatin1String("chmod 600")));
    }
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0600), 0);
    const std::optional<Credentials> c = Credentials::load(path, &error);
    QVERIFY2(c, qPrintable(error));
    QCOMPARE(c->password, QStringLiteral("secret"));
    // A link to a private file is not taken: the link is what was named.
    const QString link = dir.filePath(QStringLiteral("link"));
    QVERIFY(QFile::link(path, link));
    QVERIFY(!Credentials::load(link, &error));
    QVERIFY(!Credentials::load(dir.filePath(QStringLiteral("missing")), &error));
    QVERIFY(!Credentials::load(dir.path(), &error));
}

// A FIFO named as the file is refused without waiting for a writer. Should the
// open block, a writer comes after a while and lets it return, so that the
// case fails on the time it took instead of hanging the suite.
void TestNetworkOptions::credentialsFifoRefusedAtOnce()
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("fifo")));
    QCOMPARE(::mkfifo(path.constData(), 0600), 0);
    std::mutex mutex;
    std::condition_variable done;
    bool loaded = false;
    std::thread rescue([&] {
        std::unique_lock lock(mutex);
        if (done.wait_for(lock, std::chrono::seconds(5), [&] { return loaded; }))
            return;
        const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    });
    QElapsedTimer clock;
    clock.start();
    QString error;
    const std::optional<Credentials> c = Credentials::load(QFile::decodeName(path), &error);
    const qint64 took = clock.elapsed();
    {
        std::lock_guard lock(mutex);
        loaded = true;
    }
    done.notify_all();
    rescue.join();
    QVERIFY(!c);
    QVERIFY2(took < 1000, qPrintable(QStringLiteral("%1 ms").arg(took)));
    QVERIFY2(error.contains(QLatin1String("not a small regular file")), qPrintable(error));
}

QTEST_MAIN(TestNetworkOptions)
#include "tst_networkoptions.moc"
