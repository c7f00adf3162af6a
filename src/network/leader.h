// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "network/linkstate.h"
#include "network/mqttlink.h"
#include "network/payload.h"

#include <QElapsedTimer>
#include <QTimer>

#include <functional>

// The scoreboard that others follow: publishes what its audience sees and
// hears on tarvelon/HALL/{scoreboard,sound,status} and takes the five footer
// commands from tarvelon/HALL/command. Publishing only queues the message, so
// neither the tick nor the screen ever waits for the broker.
class Leader : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Leader)
public:
    // The scoreboard goes out at least this often while connected, unchanged
    // or not, so that a follower knows within seconds when it hears no more.
    static constexpr int HeartbeatMs = 1000;

    Leader(const BrokerAddress &address, const Credentials &credentials, const QString &caFile,
           QObject *parent = nullptr);
    // Says goodbye: the status goes to offline.
    ~Leader() override;

    // As MqttLink::prepare; empty when the link can start.
    QString prepare() { return m_link.prepare(); }
    void start();
    bool isConnected() const { return m_link.isConnected(); }
    // `current` gives the scoreboard to publish again on every (re)connect.
    void setCurrent(std::function<VisibleScoreboard()> current) { m_current = std::move(current); }
    // `offered` gives the commands offered, for each document published.
    void setOffered(std::function<Payload::Offer()> offered) { m_offered = std::move(offered); }

    void publishScoreboard(const VisibleScoreboard &shown);
    void publishSound(SoundSignal signal);

    const LinkState &linkState() const { return m_state; }

signals:
    // A valid command arrived; whether it acts is for the command entry to decide.
    void commandReceived(Command command);
    void linkStateChanged(const LinkState &state);

private:
    void onConnectedChanged(bool connected);
    void onMessage(const QByteArray &topic, const QByteArray &payload, bool retained);
    void logRefused(const QByteArray &payload);
    void setLinkState(LinkState::Kind kind, const QString &why);
    void logRetained(const QByteArray &payload);

    BrokerAddress m_address;
    std::function<VisibleScoreboard()> m_current;
    std::function<Payload::Offer()> m_offered;
    MqttLink m_link;
    LinkState m_state;
    QTimer m_heartbeat;
    QElapsedTimer m_refusalLog;
    int m_refusedSinceLog = 0;
    bool m_retainedLogged = false;
};
