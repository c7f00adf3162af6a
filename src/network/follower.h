// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "network/leadernote.h"
#include "network/mqttlink.h"
#include "network/payload.h"

#include <QElapsedTimer>
#include <QTimer>

#include <array>

// A screen that shows what a leader's audience sees: it takes the retained
// scoreboard and the sounds of tarvelon/HALL from the broker, never sends a
// command, and says when it is not following the leader: before it is first
// heard, and once it is silent, gone or unreadable.
class Follower : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Follower)
public:
    // The leader sends its scoreboard a second after the last at the latest:
    // silent for this long, it (or the broker, or the network) is gone,
    // however it went. A beat may come 1.2 s late before the screen says so,
    // and the screen says so well within 3 s of the last one.
    static constexpr int SilentAfterMs = 2200;
    // Why the screen is cut off is logged at most this often, unless the reason changes.
    static constexpr qint64 ReasonLogIntervalMs = 60'000;

    Follower(const BrokerAddress &address, const Credentials &credentials, const QString &caFile, bool withSound,
             QObject *parent = nullptr);

    QString prepare() { return m_link.prepare(); }
    // Shortens the silence that cuts the screen off (and the wait before a
    // leader never heard is logged), for tests that cannot wait seconds.
    void setSilentAfter(int milliseconds)
    {
        m_silence.setInterval(milliseconds);
        m_unheard.setInterval(milliseconds);
    }
    // Connects; until the leader is heard from, the screen says it waits.
    void start();
    LeaderNote note() const { return m_note; }

    // What the link reports, in the order it arrives (public for the tests).
    void onConnectedChanged(bool connected);
    void onMessage(const QByteArray &topic, const QByteArray &payload);

signals:
    void scoreboardReceived(const VisibleScoreboard &shown);
    void soundReceived(SoundSignal signal);
    // What the screen says of the leader, whenever that changes.
    void noteShown(LeaderNote note);
    // The leader's scoreboard is of a version this screen cannot read (0: it
    // can again).
    void otherVersionShown(qint64 version);

private:
    void onScoreboard(const QByteArray &payload);
    void updateHealth();
    void noteVersion(qint64 version);
    // Why the screen is cut off, each kind logged at most once a minute.
    enum class Reason : quint8 { Unreadable, Broker, Offline, Silent, NeverHeard };
    void explain(Reason reason, const QString &why);
    void explainLost();

    BrokerAddress m_address;
    MqttLink m_link;
    QTimer m_silence; // runs while the last scoreboard is recent
    QTimer m_unheard; // runs from the first connection until the leader is heard
    bool m_linkUp = false;
    bool m_leaderOnline = false;
    bool m_everFollowed = false;
    bool m_statusHeard = false; // the hall's leader has been there, at least once
    QString m_unreadable; // why the last scoreboard could not be read
    LeaderNote m_note = LeaderNote::Waiting;
    qint64 m_lastSoundMs = -1;
    qint64 m_otherVersion = 0;
    std::array<QElapsedTimer, 5> m_reasonLogged;
    std::array<int, 5> m_reasonsUnlogged{};
};
