#include "network/mqttlink.h"

#include "network/payload.h"

#include <QFile>
#include <QThread>

#include <mosquitto.h>

#include <algorithm>
#include <chrono>

namespace {

// Seconds between the pings that show both ends are alive (libmosquitto's least).
constexpr int KeepAliveSeconds = 5;
// How long the thread waits in select() before it looks at the stop flag:
// while connecting, briefly; once connected, as long as libmosquitto's own
// loop does, since the goodbye's disconnect wakes it (waking ten times a
// second cost the leader 0.1 % of a core).
constexpr int ConnectingLoopMs = 100;
constexpr int ConnectedLoopMs = 1000;
// Back-off between connection attempts: doubles from the first to the last.
constexpr int FirstRetryMs = 100;
constexpr int LastRetryMs = 500;
// How long the destructor lets the last messages and the disconnect go out.
constexpr int GoodbyeMs = 500;

void initLibrary()
{
    static const bool done = [] {
        mosquitto_lib_init();
        return true;
    }();
    Q_UNUSED(done);
}

} // namespace

MqttLink::MqttLink(Settings settings, QObject *parent)
    : QObject(parent)
    , m_settings(std::move(settings))
{
    initLibrary();
    m_mosq = mosquitto_new(nullptr, true, this);
    // Our own thread runs the loop: publish() must only queue, never write.
    mosquitto_threaded_set(m_mosq, true);
    mosquitto_connect_callback_set(m_mosq, &MqttLink::onConnect);
    mosquitto_disconnect_callback_set(m_mosq, &MqttLink::onDisconnect);
    mosquitto_message_callback_set(m_mosq, &MqttLink::onMessage);
    mosquitto_log_callback_set(m_mosq, &MqttLink::onLog);
}

MqttLink::~MqttLink()
{
    if (m_thread) {
        if (m_connected) {
            m_leaving = true;
            mosquitto_disconnect(m_mosq);
            m_thread->wait(QDeadlineTimer(GoodbyeMs));
        }
        m_stop = true;
        m_wake.notify_all();
        if (!m_thread->wait(QDeadlineTimer(2 * GoodbyeMs))) {
            // Still resolving a host name that does not answer: leave it to
            // the end of the process rather than hold up the window.
            m_thread->setParent(nullptr);
            return;
        }
        delete m_thread;
    }
    mosquitto_destroy(m_mosq);
}

QString MqttLink::prepare()
{
    const Credentials &c = m_settings.credentials;
    if (!c.isEmpty()
        && mosquitto_username_pw_set(m_mosq, c.user.toUtf8().constData(), c.password.toUtf8().constData())
               != MOSQ_ERR_SUCCESS)
        return QStringLiteral("the broker user name or password cannot be used");
    if (!m_settings.willTopic.isEmpty()
        && mosquitto_will_set(m_mosq, m_settings.willTopic.constData(), int(m_settings.willPayload.size()),
                              m_settings.willPayload.constData(), 1, true)
               != MOSQ_ERR_SUCCESS)
        return QStringLiteral("the last will cannot be set");
    if (!m_settings.address.tls)
        return m_settings.caFile.isEmpty() ? QString() : QStringLiteral("--mqtt-ca needs an mqtts:// address");
    int rc = MOSQ_ERR_SUCCESS;
    if (m_settings.caFile.isEmpty())
        rc = mosquitto_int_option(m_mosq, MOSQ_OPT_TLS_USE_OS_CERTS, 1);
    else
        rc = mosquitto_tls_set(m_mosq, QFile::encodeName(m_settings.caFile).constData(), nullptr, nullptr,
                               nullptr, nullptr);
    if (rc != MOSQ_ERR_SUCCESS)
        return QStringLiteral("cannot use the CA file %1").arg(m_settings.caFile);
    return QString();
}

void MqttLink::start()
{
    m_thread = QThread::create([this] { run(); });
    m_thread->setObjectName(QStringLiteral("mqtt"));
    m_thread->start();
}

bool MqttLink::publish(const QByteArray &topic, const QByteArray &payload, int qos, bool retain)
{
    if (!m_connected)
        return false;
    return mosquitto_publish(m_mosq, nullptr, topic.constData(), int(payload.size()), payload.constData(), qos,
                             retain)
           == MOSQ_ERR_SUCCESS;
}

void MqttLink::run()
{
    const QByteArray host = m_settings.address.host.toUtf8();
    int retryMs = FirstRetryMs;
    while (!m_stop) {
        // Resolving the host may take a while; it happens here, off the window's thread.
        int rc = mosquitto_connect_async(m_mosq, host.constData(), m_settings.address.port, KeepAliveSeconds);
        while (rc == MOSQ_ERR_SUCCESS && !m_stop)
            rc = mosquitto_loop(m_mosq, m_connected ? ConnectedLoopMs : ConnectingLoopMs, 1);
        if (m_stop || m_leaving)
            break;
        if (m_everConnected.exchange(false)) {
            retryMs = FirstRetryMs;
        } else if (rc != MOSQ_ERR_CONN_REFUSED) { // a refusal was said in onConnect
            // The library's own words for a TLS failure say which check failed.
            report(QStringLiteral("cannot connect to the broker: %1%2")
                       .arg(QString::fromUtf8(mosquitto_strerror(rc)),
                            m_tlsError.isEmpty() ? QString() : u' ' + m_tlsError));
        }
        m_tlsError.clear();
        waitBeforeRetry(retryMs);
        retryMs = std::min(2 * retryMs, LastRetryMs);
    }
}

void MqttLink::waitBeforeRetry(int milliseconds)
{
    std::unique_lock lock(m_waitMutex);
    m_wake.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_stop.load(); });
}

void MqttLink::report(const QString &text)
{
    if (text == m_lastReport)
        return;
    m_lastReport = text;
    QMetaObject::invokeMethod(this, [this, text] { emit problem(text); }, Qt::QueuedConnection);
}

void MqttLink::onConnect(mosquitto *mosq, void *self, int rc)
{
    auto *link = static_cast<MqttLink *>(self);
    if (rc != 0) {
        link->report(QStringLiteral("broker refused: ") + QString::fromUtf8(mosquitto_connack_string(rc)));
        return;
    }
    link->m_lastReport.clear();
    for (const QByteArray &topic : std::as_const(link->m_settings.subscriptions))
        mosquitto_subscribe(mosq, nullptr, topic.constData(), 1);
    link->m_connected = true;
    link->m_everConnected = true;
    QMetaObject::invokeMethod(link, [link] { emit link->connectedChanged(true); }, Qt::QueuedConnection);
}

void MqttLink::onDisconnect(mosquitto *, void *self, int)
{
    auto *link = static_cast<MqttLink *>(self);
    if (!link->m_connected.exchange(false))
        return;
    QMetaObject::invokeMethod(link, [link] { emit link->connectedChanged(false); }, Qt::QueuedConnection);
}

void MqttLink::onLog(mosquitto *, void *self, int level, const char *text)
{
    // Only the TLS layer's errors: the rest is in the result of the loop.
    if (level == MOSQ_LOG_ERR && qstrncmp(text, "OpenSSL Error", 13) == 0)
        static_cast<MqttLink *>(self)->m_tlsError = QString::fromUtf8(text);
}

void MqttLink::onMessage(mosquitto *, void *self, const mosquitto_message *message)
{
    auto *link = static_cast<MqttLink *>(self);
    // Copy no more than a reader could accept; a longer payload stays too long.
    const int length = std::min(message->payloadlen, int(Payload::MaxDocument) + 1);
    const QByteArray topic(message->topic);
    const QByteArray payload(static_cast<const char *>(message->payload), std::max(length, 0));
    QMetaObject::invokeMethod(link, [link, topic, payload] { emit link->messageReceived(topic, payload); },
                              Qt::QueuedConnection);
}
