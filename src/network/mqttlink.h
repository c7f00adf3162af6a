// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "network/brokeraddress.h"
#include "network/credentials.h"

#include <QObject>

#include <memory>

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
    // Starts the network thread; says first when a password would go in clear.
    void start();
    // Queues a message; false (and nothing queued) while not connected.
    bool publish(const QByteArray &topic, const QByteArray &payload, int qos, bool retain);
    bool isConnected() const;

signals:
    void connectedChanged(bool connected);
    // `retained`: the broker kept it from before this connection, not sent now.
    void messageReceived(const QByteArray &topic, const QByteArray &payload, bool retained);
    // Something worth a line in the log: a refused connection, a lost one.
    void problem(const QString &text);

private:
    // What the network thread uses. Shared with that thread, so that a thread
    // still stuck in a host-name lookup when the link goes keeps its own copy
    // alive and finds no owner to tell when it comes back.
    struct State;

    std::shared_ptr<State> m_state;
    QThread *m_thread = nullptr;
};
