// SPDX-License-Identifier: GPL-3.0-or-later
// The broker link's thread outliving the link: a host-name lookup that hangs
// past the link's goodbye must find nothing freed when it comes back. And what
// the link says when a subscription fails, against a broker of a few lines.
#include "network/mqttlink.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <arpa/inet.h>
#include <dlfcn.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// Lookups of this name wait until the test lets them go, then fail.
const char *const HangingHost = "hanging-lookup.test";
std::mutex lookupMutex;
std::condition_variable lookupChanged;
bool lookupEntered = false;
bool lookupReleased = false;

bool lookupIsWaiting()
{
    std::lock_guard lock(lookupMutex);
    return lookupEntered;
}

void releaseLookup()
{
    std::lock_guard lock(lookupMutex);
    lookupReleased = true;
    lookupChanged.notify_all();
}

// Whether a thread named as the link names its own is still alive.
bool linkThreadAlive()
{
    const QStringList tasks = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &task : tasks) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "mqtt")
            return true;
    }
    return false;
}

// Just enough of a broker for one client: it lets the client in, answers each
// SUBSCRIBE with `reason`, then publishes one message on the topic, so that
// the test knows the answer has been read.
class FakeBroker
{
public:
    explicit FakeBroker(quint8 reason)
        : m_reason(reason)
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), length);
        ::listen(m_listener, 1);
        ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~FakeBroker()
    {
        ::shutdown(m_listener, SHUT_RDWR);
        if (m_client >= 0)
            ::shutdown(m_client, SHUT_RDWR);
        m_thread.join();
        ::close(m_listener);
        if (m_client >= 0)
            ::close(m_client);
    }
    Q_DISABLE_COPY_MOVE(FakeBroker)
    quint16 port() const { return m_port; }

private:
    bool readAll(char *to, size_t size)
    {
        for (size_t done = 0; done < size;) {
            const ssize_t n = ::read(m_client, to + done, size - done);
            if (n <= 0)
                return false;
            done += size_t(n);
        }
        return true;
    }
    // One packet: its first byte and what follows the length.
    bool readPacket(quint8 *type, QByteArray *body)
    {
        char byte = 0;
        if (!readAll(&byte, 1))
            return false;
        *type = quint8(byte) >> 4;
        size_t length = 0;
        for (int shift = 0; readAll(&byte, 1); shift += 7) {
            length |= size_t(byte & 0x7f) << shift;
            if ((byte & 0x80) == 0) {
                body->resize(qsizetype(length));
                return readAll(body->data(), length);
            }
        }
        return false;
    }
    void send(QByteArray packet) { (void)!::write(m_client, packet.constData(), size_t(packet.size())); }
    void serve()
    {
        m_client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        quint8 type = 0;
        QByteArray body;
        bool v5 = false;
        while (m_client >= 0 && readPacket(&type, &body)) {
            if (type == 1) { // CONNECT: "MQTT", then the protocol level
                v5 = body.size() > 6 && body.at(6) == 5;
                send(v5 ? QByteArray("\x20\x03\x00\x00\x00", 5) : QByteArray("\x20\x02\x00\x00", 4));
            } else if (type == 8) { // SUBSCRIBE: id, properties (v5), topic, options
                const QByteArray id = body.left(2);
                const int at = v5 ? 3 : 2;
                const int topicLength = (quint8(body.at(at)) << 8) | quint8(body.at(at + 1));
                const QByteArray topic = body.mid(at + 2, topicLength);
                QByteArray suback = id + (v5 ? QByteArray(1, '\0') : QByteArray()) + char(m_reason);
                send(char(0x90) + QByteArray(1, char(suback.size())) + suback);
                QByteArray publish = QByteArray(1, char(topic.size() >> 8)) + char(topic.size() & 0xff) + topic
                                     + (v5 ? QByteArray(1, '\0') : QByteArray()) + "x";
                send(char(0x30) + QByteArray(1, char(publish.size())) + publish);
            }
        }
    }

    const quint8 m_reason;
    int m_listener = -1;
    std::atomic<int> m_client = -1;
    quint16 m_port = 0;
    std::thread m_thread;
};

} // namespace

// The link's library resolves names through the program's own getaddrinfo
// first: this one holds the hanging name and passes every other on.
extern "C" int getaddrinfo(const char *node, const char *service, const addrinfo *hints, addrinfo **res)
{
    if (node && qstrcmp(node, HangingHost) == 0) {
        std::unique_lock lock(lookupMutex);
        lookupEntered = true;
        lookupChanged.notify_all();
        lookupChanged.wait(lock, [] { return lookupReleased; });
        return EAI_AGAIN;
    }
    using Real = int (*)(const char *, const char *, const addrinfo *, addrinfo **);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "getaddrinfo"));
    return real(node, service, hints, res);
}

class TestMqttLink : public QObject
{
    Q_OBJECT
private slots:
    void lookupOutlivingTheLink();
    void subscriptionProblems_data();
    void subscriptionProblems();
};

// The link goes while its thread is stuck in the lookup; the window does not
// wait for it. When the lookup comes back, the thread ends on its own without
// touching the freed link (the sanitizer build reports any use) or telling it
// anything.
void TestMqttLink::lookupOutlivingTheLink()
{
    MqttLink::Settings settings;
    settings.address.host = QString::fromLatin1(HangingHost);
    settings.address.port = 1883;
    auto *link = new MqttLink(settings);
    QVERIFY(link->prepare().isEmpty());
    link->start();
    QTRY_VERIFY_WITH_TIMEOUT(lookupIsWaiting(), 5000);
    QVERIFY(linkThreadAlive());

    QElapsedTimer clock;
    clock.start();
    delete link;
    QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(linkThreadAlive());

    releaseLookup();
    QTRY_VERIFY_WITH_TIMEOUT(!linkThreadAlive(), 5000);
    // The thread left behind is deleted once done, with what it held.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestMqttLink::subscriptionProblems_data()
{
    QTest::addColumn<QByteArray>("topic");
    QTest::addColumn<int>("reason"); // the broker's answer to the subscription
    QTest::addColumn<QString>("said"); // empty: nothing
    QTest::newRow("granted") << QByteArray("tarvelon/h/scoreboard") << 1 << QString();
    QTest::newRow("refused, MQTT 3.1.1's way") << QByteArray("tarvelon/h/scoreboard") << 0x80
                                                << "the broker refused the subscription to tarvelon/h/scoreboard";
    QTest::newRow("not authorised") << QByteArray("tarvelon/h/command") << 0x87
                                    << "the broker refused the subscription to tarvelon/h/command";
    QTest::newRow("not a topic the library sends") << QByteArray("tarvelon/#/x") << 1
                                                   << "cannot subscribe to tarvelon/#/x";
}

// A subscription that fails, before it leaves or at the broker, is said; one
// that is granted is not (the message after the answer marks that it is in).
void TestMqttLink::subscriptionProblems()
{
    QFETCH(QByteArray, topic);
    QFETCH(int, reason);
    QFETCH(QString, said);
    FakeBroker broker {quint8(reason)};
    MqttLink::Settings settings;
    settings.address.host = QStringLiteral("127.0.0.1");
    settings.address.port = broker.port();
    settings.subscriptions = {topic};
    auto link = std::make_unique<MqttLink>(settings);
    QSignalSpy problems(link.get(), &MqttLink::problem);
    QSignalSpy messages(link.get(), &MqttLink::messageReceived);
    QSignalSpy connected(link.get(), &MqttLink::connectedChanged);
    QVERIFY(link->prepare().isEmpty());
    link->start();
    if (said.startsWith(QLatin1String("cannot subscribe")))
        QTRY_COMPARE_WITH_TIMEOUT(problems.size(), 1, 5000);
    else
        QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 1, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(connected.size(), 1, 5000);
    QCOMPARE(problems.size(), said.isEmpty() ? 0 : 1);
    if (!said.isEmpty())
        QVERIFY2(problems.at(0).at(0).toString().startsWith(said), qPrintable(problems.at(0).at(0).toString()));
    link.reset();
}

QTEST_GUILESS_MAIN(TestMqttLink)
#include "tst_mqttlink.moc"
