// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "network/mqttlink.h"
#include "network/payload.h"

#include <QTimer>

// A screen that shows what a leader's audience sees: it takes the retained
// scoreboard and the sounds of tarvelon/HALL from the broker, never sends a
// command, and says when it has lost the leader or the broker for a while.
class Follower : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Follower)
public:
    // How long the leader or the broker may be gone before the screen says so.
    static constexpr int NoConnectionAfterMs = 3000;

    Follower(const BrokerAddress &address, const Credentials &credentials, const QString &caFile, bool withSound,
             QObject *parent = nullptr);

    QString prepare() { return m_link.prepare(); }
    // Shortens the wait before the note, for tests that cannot wait seconds.
    void setNoConnectionAfter(int milliseconds) { m_lost.setInterval(milliseconds); }
    // Connects; until the leader is heard from, the screen counts as cut off.
    void start();

    // What the link reports, in the order it arrives (public for the tests).
    void onConnectedChanged(bool connected);
    void onMessage(const QByteArray &topic, const QByteArray &payload);

signals:
    void scoreboardReceived(const VisibleScoreboard &shown);
    void soundReceived(SoundSignal signal);
    // False: show the "no connection" note; true: take it away.
    void connectionShown(bool connected);
    // The leader's scoreboard is of a version this screen cannot read (0: it
    // can again).
    void otherVersionShown(qint64 version);

private:
    void updateHealth();
    void noteVersion(qint64 version);

    BrokerAddress m_address;
    MqttLink m_link;
    QTimer m_lost;
    bool m_linkUp = false;
    bool m_leaderOnline = false;
    bool m_noteShown = false;
    qint64 m_lastSoundMs = -1;
    qint64 m_otherVersion = 0;
};
