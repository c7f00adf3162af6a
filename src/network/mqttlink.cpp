// SPDX-License-Identifier: GPL-3.0-or-later
#include "network/mqttlink.h"

#include "network/linkwords.h"
#include "network/payload.h"

#include <QFile>
#include <QThread>

#include <mosquitto.h>
#include <mqtt_protocol.h>
#include <openssl/x509.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <condition_variable>
#include <map>
#include <mutex>
#include <utility>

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
// The largest packet the broker may send us (MQTT v5): a document and its
// topic with room to spare. Without it libmosquitto takes in whatever comes,
// 150 MB as readily as 150 bytes, before anyone can look at it.
constexpr uint32_t MaxPacketBytes = 4 * Payload::MaxDocument;

void initLibrary()
{
    static const bool done = [] {
        mosquitto_lib_init();
        return true;
    }();
    Q_UNUSED(done);
}

// Where OpenSSL's default store keeps its hashed certificates, as OpenSSL
// itself finds it (SSL_CERT_DIR first).
QByteArray systemCertificateFolder()
{
    const QByteArray fromEnvironment = qgetenv(X509_get_default_cert_dir_env());
    return fromEnvironment.isEmpty() ? QByteArray(X509_get_default_cert_dir()) : fromEnvironment;
}

// The system's store. MOSQ_OPT_TLS_USE_OS_CERTS alone works for the first
// connection only: libmosquitto 2.0.11 refuses every later one ("Invalid
// function arguments") unless a CA file or folder is set too, so the store's
// own folder is given as well; that adds nothing the store does not hold.
int useSystemStore(mosquitto *mosq)
{
    const int rc = mosquitto_int_option(mosq, MOSQ_OPT_TLS_USE_OS_CERTS, 1);
    if (rc != MOSQ_ERR_SUCCESS)
        return rc;
    return mosquitto_tls_set(mosq, nullptr, systemCertificateFolder().constData(), nullptr, nullptr, nullptr);
}

// What CONNECT announces: no packet larger than MaxPacketBytes.
struct ConnectProperties
{
    ConnectProperties() { mosquitto_property_add_int32(&list, MQTT_PROP_MAXIMUM_PACKET_SIZE, MaxPacketBytes); }
    ~ConnectProperties() { mosquitto_property_free_all(&list); }
    Q_DISABLE_COPY_MOVE(ConnectProperties)
    mosquitto_property *list = nullptr;
};

} // namespace

struct MqttLink::State
{
    State(MqttLink *link, Settings linkSettings);
    ~State() { mosquitto_destroy(mosq); }

    void run();
    void waitBeforeRetry(int milliseconds);
    // Hands `text` on, unless it was the last thing said since the link was
    // last up (a broker that refuses is retried every 500 ms).
    void report(const QString &text);
    // Runs `deliver` on the owner's thread, unless the owner is gone.
    template<typename Deliver>
    void toOwner(Deliver deliver);

    static void onConnect(mosquitto *mosq, void *self, int rc);
    static void onDisconnect(mosquitto *mosq, void *self, int rc);
    static void onMessage(mosquitto *mosq, void *self, const mosquitto_message *message);
    static void onSubscribe(mosquitto *mosq, void *self, int mid, int count, const int *granted);
    void subscribeAll();
    static void onLog(mosquitto *mosq, void *self, int level, const char *text);

    const Settings settings;
    mosquitto *const mosq;
    std::atomic<bool> connected = false;
    std::atomic<bool> stop = false;
    std::atomic<bool> leaving = false; // disconnecting on purpose: no reconnect
    std::atomic<bool> everConnected = false;
    // Touched only by the network thread: why the last attempt failed.
    QString lastReport;
    QString tlsError;
    bool refused = false; // said in onConnect; the loop's own error after it adds nothing
    std::map<int, QByteArray> pendingSubscriptions; // by message id
    std::mutex waitMutex;
    std::condition_variable wake;
    std::mutex ownerMutex;
    MqttLink *owner; // null once the link is gone
};

MqttLink::State::State(MqttLink *link, Settings linkSettings)
    : settings(std::move(linkSettings))
    , mosq(mosquitto_new(nullptr, true, this))
    , owner(link)
{
    // Our own thread runs the loop: publish() must only queue, never write.
    mosquitto_threaded_set(mosq, true);
    // MQTT v5, for the largest packet we take (3.1.1 has no way to say it).
    mosquitto_int_option(mosq, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V5);
    // A change often goes out as two small messages (its sound, then the
    // scoreboard): with Nagle's algorithm the second would wait for the
    // broker's delayed acknowledgement of the first, some 40 ms.
    mosquitto_int_option(mosq, MOSQ_OPT_TCP_NODELAY, 1);
    mosquitto_connect_callback_set(mosq, &State::onConnect);
    mosquitto_disconnect_callback_set(mosq, &State::onDisconnect);
    mosquitto_message_callback_set(mosq, &State::onMessage);
    mosquitto_subscribe_callback_set(mosq, &State::onSubscribe);
    mosquitto_log_callback_set(mosq, &State::onLog);
}

template<typename Deliver>
void MqttLink::State::toOwner(Deliver deliver)
{
    std::lock_guard lock(ownerMutex);
    if (MqttLink *link = owner)
        QMetaObject::invokeMethod(link, [link, deliver] { deliver(link); }, Qt::QueuedConnection);
}

MqttLink::MqttLink(Settings settings, QObject *parent)
    : QObject(parent)
{
    initLibrary();
    m_state = std::make_shared<State>(this, std::move(settings));
}

MqttLink::~MqttLink()
{
    if (!m_thread)
        return;
    if (m_state->connected) {
        m_state->leaving = true;
        mosquitto_disconnect(m_state->mosq);
        m_thread->wait(QDeadlineTimer(GoodbyeMs));
    }
    m_state->stop = true;
    m_state->wake.notify_all();
    if (m_thread->wait(QDeadlineTimer(2 * GoodbyeMs))) {
        delete m_thread;
        return;
    }
    // Still resolving a host name that does not answer: rather than hold up
    // the window, leave the thread to finish with its own share of the state,
    // telling no one, and to be deleted when it is done.
    std::lock_guard lock(m_state->ownerMutex);
    m_state->owner = nullptr;
}

QString MqttLink::prepare()
{
    mosquitto *const m_mosq = m_state->mosq;
    const Settings &m_settings = m_state->settings;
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
        rc = useSystemStore(m_mosq);
    else
        rc = mosquitto_tls_set(m_mosq, QFile::encodeName(m_settings.caFile).constData(), nullptr, nullptr,
                               nullptr, nullptr);
    if (rc != MOSQ_ERR_SUCCESS)
        return QStringLiteral("cannot use the CA file %1").arg(m_settings.caFile);
    return QString();
}

void MqttLink::start()
{
    const Settings &s = m_state->settings;
    if (!s.address.tls && !s.credentials.isEmpty())
        emit problem(QStringLiteral("the broker password goes in clear over mqtt://: anyone on the network can "
                                    "read it; use mqtts:// unless the broker is on this machine"));
    m_thread = QThread::create([state = m_state] { state->run(); });
    // A thread the link had to leave behind cleans up after itself; one that
    // ends in time is deleted by the link, which drops this deferred delete.
    connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
    m_thread->setObjectName(QStringLiteral("mqtt"));
    m_thread->start();
}

bool MqttLink::isConnected() const
{
    return m_state->connected;
}

bool MqttLink::publish(const QByteArray &topic, const QByteArray &payload, int qos, bool retain)
{
    if (!m_state->connected)
        return false;
    return mosquitto_publish(m_state->mosq, nullptr, topic.constData(), int(payload.size()), payload.constData(), qos,
                             retain)
           == MOSQ_ERR_SUCCESS;
}

void MqttLink::State::run()
{
    const QByteArray host = settings.address.host.toUtf8();
    const ConnectProperties properties;
    int retryMs = FirstRetryMs;
    while (!stop) {
        // Resolving the host and opening the connection may take a while; it
        // happens here, off the window's thread. (Only this call sends CONNECT's
        // properties; the TLS handshake after it does not block.)
        errno = 0;
        int rc = mosquitto_connect_bind_v5(mosq, host.constData(), settings.address.port, KeepAliveSeconds,
                                           nullptr, properties.list);
        int savedErrno = errno;
        while (rc == MOSQ_ERR_SUCCESS && !stop) {
            rc = mosquitto_loop(mosq, connected ? ConnectedLoopMs : ConnectingLoopMs, 1);
            savedErrno = errno;
        }
        if (stop || leaving)
            break;
        if (everConnected.exchange(false)) {
            retryMs = FirstRetryMs;
        } else if (!std::exchange(refused, false)) {
            // The library's own words for a TLS failure say which check failed.
            report(QStringLiteral("cannot connect to the broker: %1%2")
                       .arg(LinkWords::failure(rc, savedErrno),
                            tlsError.isEmpty() ? QString() : u' ' + tlsError));
        }
        tlsError.clear();
        waitBeforeRetry(retryMs);
        retryMs = std::min(2 * retryMs, LastRetryMs);
    }
}

void MqttLink::State::waitBeforeRetry(int milliseconds)
{
    std::unique_lock lock(waitMutex);
    wake.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return stop.load(); });
}

void MqttLink::State::report(const QString &text)
{
    if (text == lastReport)
        return;
    lastReport = text;
    toOwner([text](MqttLink *link) { emit link->problem(text); });
}

void MqttLink::State::onConnect(mosquitto *, void *self, int rc)
{
    auto *state = static_cast<State *>(self);
    if (rc != 0) {
        state->report(QStringLiteral("broker refused: ") + LinkWords::refusal(rc));
        state->refused = true;
        return;
    }
    state->lastReport.clear();
    state->subscribeAll();
    state->connected = true;
    state->everConnected = true;
    state->toOwner([](MqttLink *link) { emit link->connectedChanged(true); });
}

void MqttLink::State::subscribeAll()
{
    pendingSubscriptions.clear();
    for (const QByteArray &topic : settings.subscriptions) {
        int mid = 0;
        const int rc = mosquitto_subscribe(mosq, &mid, topic.constData(), 1);
        if (rc == MOSQ_ERR_SUCCESS)
            pendingSubscriptions[mid] = topic;
        else
            report(QStringLiteral("cannot subscribe to %1: %2")
                       .arg(QString::fromUtf8(topic.toPercentEncoding("/+#")), LinkWords::failure(rc, errno)));
    }
}

void MqttLink::State::onSubscribe(mosquitto *, void *self, int mid, int count, const int *granted)
{
    auto *state = static_cast<State *>(self);
    const auto found = state->pendingSubscriptions.find(mid);
    if (found == state->pendingSubscriptions.end())
        return;
    const QByteArray topic = found->second;
    state->pendingSubscriptions.erase(found);
    // A QoS above 2 is a refusal (0x80 and up), most often the access list's.
    if (count >= 1 && granted[0] > 2)
        state->report(QStringLiteral("the broker refused the subscription to %1: %2 (does the access list let "
                                     "this user read it?)")
                          .arg(QString::fromUtf8(topic), LinkWords::refusal(granted[0])));
}

void MqttLink::State::onDisconnect(mosquitto *, void *self, int)
{
    auto *state = static_cast<State *>(self);
    if (!state->connected.exchange(false))
        return;
    state->toOwner([](MqttLink *link) { emit link->connectedChanged(false); });
}

void MqttLink::State::onLog(mosquitto *, void *self, int level, const char *text)
{
    // Only the TLS layer's errors: the rest is in the result of the loop.
    if (level == MOSQ_LOG_ERR && qstrncmp(text, "OpenSSL Error", 13) == 0)
        static_cast<State *>(self)->tlsError = QString::fromUtf8(text);
}

void MqttLink::State::onMessage(mosquitto *, void *self, const mosquitto_message *message)
{
    auto *state = static_cast<State *>(self);
    // Copy no more than a reader could accept; a longer payload stays too long.
    const int length = std::min(message->payloadlen, int(Payload::MaxDocument) + 1);
    const QByteArray topic(message->topic);
    const QByteArray payload(static_cast<const char *>(message->payload), std::max(length, 0));
    const bool retained = message->retain;
    state->toOwner([topic, payload, retained](MqttLink *link) { emit link->messageReceived(topic, payload, retained); });
}
