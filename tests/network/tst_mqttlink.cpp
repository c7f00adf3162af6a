// SPDX-License-Identifier: GPL-3.0-or-later
// The broker link's thread outliving the link: a host-name lookup that hangs
// past the link's goodbye must find nothing freed when it comes back.
#include "network/mqttlink.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <dlfcn.h>
#include <netdb.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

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

QTEST_GUILESS_MAIN(TestMqttLink)
#include "tst_mqttlink.moc"
