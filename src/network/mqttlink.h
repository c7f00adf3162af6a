#pragma once

#include "network/brokeraddress.h"
#include "network/credentials.h"

#include <QObject>

#include <atomic>
#include <condition_variable>
#include <mutex>

class QThread;
struct mosquitto;
struct mosquitto_message;

// One connection to the broker. libmosquitto's network loop runs on a thread
// of its own, which also resolves the host, connects and reconnects with a
// short back-off; it never touches widgets. What arrives is handed to the
// owner's thread as queued signals, and publish() only queues the message for
// that thread, so the caller never waits for the network.
class MqttLink : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MqttLink)
public:
    struct Settings
    {
        BrokerAddress address;
        Credentials credentials;
        QString caFile;                  // mqtts: this CA instead of the system's
        QList<QByteArray> subscriptions; // subscribed with QoS 1 on every connect
        QByteArray willTopic;            // a retained last will, if not empty
        QByteArray willPayload;
    };

    explicit MqttLink(Settings settings, QObject *parent = nullptr);
    // Sends what is queued and disconnects, waiting at most a moment.
    ~MqttLink() override;

    // Checks what can be checked before connecting (the TLS files); empty when fine.
    QString prepare();
    // Starts the network thread.
    void start();
    // Queues a message; false (and nothing queued) while not connected.
    bool publish(const QByteArray &topic, const QByteArray &payload, int qos, bool retain);
    bool isConnected() const { return m_connected; }

signals:
    void connectedChanged(bool connected);
    void messageReceived(const QByteArray &topic, const QByteArray &payload);
    // Something worth a line in the log: a refused connection, a lost one.
    void problem(const QString &text);

private:
    void run();
    void waitBeforeRetry(int milliseconds);
    // On the network thread: hands `text` on, unless it was the last thing said
    // since the link was last up (a broker that refuses is retried every 500 ms).
    void report(const QString &text);
    static void onConnect(mosquitto *mosq, void *self, int rc);
    static void onDisconnect(mosquitto *mosq, void *self, int rc);
    static void onMessage(mosquitto *mosq, void *self, const mosquitto_message *message);
    static void onLog(mosquitto *mosq, void *self, int level, const char *text);

    Settings m_settings;
    mosquitto *m_mosq = nullptr;
    QThread *m_thread = nullptr;
    std::atomic<bool> m_connected = false;
    std::atomic<bool> m_stop = false;
    std::atomic<bool> m_leaving = false; // disconnecting on purpose: no reconnect
    std::atomic<bool> m_everConnected = false;
    // Touched only by the network thread: why the last attempt failed.
    QString m_lastReport;
    QString m_tlsError;
    std::mutex m_waitMutex;
    std::condition_variable m_wake;
};
