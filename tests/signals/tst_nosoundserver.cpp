// SPDX-License-Identifier: GPL-3.0-or-later
// Without a working sound server every signal stays silent and on time: each
// play returns at once with 0, the patterns keep their waits, and the program
// prints nothing. Each case runs in a process of its own, as the program
// would start on such a desktop.
#include "reliability/support/instrumented.h"
#include "soundchild.h"

#include <QTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

class TestNoSoundServer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void silentAndOnTime_data();
    void silentAndOnTime();

private:
    QString m_samples;
};

namespace {

const qint64 AtOnceMs = hangLimitMs(50, 5);
// Plays first, before anything else has touched the sound layer, then the
// window's signals.
const QStringList Steps{"beep.wav", "beep1.wav", "no-such-sound.wav", "BeepOnce", "BeepTwice",
                        "sonidofinal", "PauseSignal", "beep.wav"};
// The least time each step must block; plays and single signals at most
// AtOnceMs more.
const QList<qint64> BlockedMs{0, 0, 0, 0, 500, 1001, 0, 0};
// Every play reports that nothing started (signals report nothing: -1).
const QList<qint32> Results{0, 0, 0, -1, -1, -1, -1, 0};

enum class Server { Missing, NotASocket, Silent };

// Empty when every step took its least time plus at most AtOnceMs.
QString lateStep(const soundchild::Outcome &child)
{
    for (qsizetype i = 0; i < child.stepMs.size() && i < BlockedMs.size(); ++i) {
        if (child.stepMs[i] < BlockedMs[i] || child.stepMs[i] >= BlockedMs[i] + AtOnceMs)
            return QStringLiteral("%1: %2 ms").arg(Steps[i]).arg(child.stepMs[i]);
    }
    return {};
}

// A unix socket that accepts connections (the system queues them) and never
// reads or answers.
class SilentSocket
{
public:
    bool listen(const QString &path)
    {
        m_fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        if (m_fd < 0 || size_t(name.size()) >= sizeof(address.sun_path))
            return false;
        std::copy(name.begin(), name.end(), address.sun_path);
        return ::bind(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0
            && ::listen(m_fd, 16) == 0;
    }
    ~SilentSocket()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

private:
    int m_fd = -1;
};

} // namespace

Q_DECLARE_METATYPE(Server)

void TestNoSoundServer::initTestCase()
{
    const QString beep = QFINDTESTDATA("../../resources/sounds/beep.wav");
    QVERIFY(!beep.isEmpty());
    m_samples = QFileInfo(beep).absolutePath();
}

void TestNoSoundServer::silentAndOnTime_data()
{
    QTest::addColumn<Server>("server");
    QTest::newRow("no server") << Server::Missing;
    QTest::newRow("socket path is a plain file") << Server::NotASocket;
    // Takes the connection and never answers, as a hung server would.
    QTest::newRow("server never answers") << Server::Silent;
}

void TestNoSoundServer::silentAndOnTime()
{
    QFETCH(Server, server);

    QTemporaryDir dir;
    const QString socket = dir.filePath(QStringLiteral("native"));
    SilentSocket silent;
    if (server == Server::NotASocket) {
        QFile plain(socket);
        QVERIFY(plain.open(QIODevice::WriteOnly));
    } else if (server == Server::Silent) {
        QVERIFY(silent.listen(socket));
    }
    QFile conf(dir.filePath(QStringLiteral("client.conf")));
    QVERIFY(conf.open(QIODevice::WriteOnly) && conf.write("autospawn = no\n") > 0);
    conf.close();

    QProcessEnvironment env;
    env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + socket);
    env.insert(QStringLiteral("PULSE_CLIENTCONFIG"), conf.fileName());
    env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), dir.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path());
    env.insert(QStringLiteral("XDG_CACHE_HOME"), dir.path());
    soundchild::Outcome child = soundchild::runChild(Steps, m_samples, env);
    // A loaded machine can stall any process for a moment; a call that
    // really waits on the server is late in the second run too.
    if (!lateStep(child).isEmpty())
        child = soundchild::runChild(Steps, m_samples, env);

    QVERIFY(child.finished);
    QCOMPARE(child.exitCode, 0);
    QCOMPARE(child.printed, QByteArray());
    QCOMPARE(child.results, Results);
    const QString late = lateStep(child);
    QVERIFY2(late.isEmpty(), qPrintable(late));
    // Leaving waits for the player's thread at most its own shutdown wait,
    // 500 ms, whatever the server does; the rest is the process's teardown.
    QVERIFY2(child.exitMs >= 0 && child.exitMs < hangLimitMs(800, 3), qPrintable(QString::number(child.exitMs)));
}

int main(int argc, char *argv[])
{
    if (soundchild::requested())
        return soundchild::run(argc, argv);
    QApplication app(argc, argv);
    TestNoSoundServer test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_nosoundserver.moc"
