// SPDX-License-Identifier: GPL-3.0-or-later
#include "network/follower.h"

#include <QDebug>

namespace {

MqttLink::Settings followerSettings(const BrokerAddress &address, const Credentials &credentials,
                                    const QString &caFile, bool withSound)
{
    MqttLink::Settings s;
    s.address = address;
    s.credentials = credentials;
    s.caFile = caFile;
    s.subscriptions = {address.topic(Payload::nameOf(Payload::Topic::Scoreboard)),
                       address.topic(Payload::nameOf(Payload::Topic::Status))};
    if (withSound)
        s.subscriptions << address.topic(Payload::nameOf(Payload::Topic::Sound));
    return s;
}

} // namespace

Follower::Follower(const BrokerAddress &address, const Credentials &credentials, const QString &caFile,
                   bool withSound, QObject *parent)
    : QObject(parent)
    , m_address(address)
    , m_link(followerSettings(address, credentials, caFile, withSound))
{
    m_lost.setSingleShot(true);
    // A coarse timer may fire 5 % early: the note would come at 2.85 s.
    m_lost.setTimerType(Qt::PreciseTimer);
    m_lost.setInterval(NoConnectionAfterMs);
    connect(&m_lost, &QTimer::timeout, this, [this] {
        m_noteShown = true;
        emit connectionShown(false);
    });
    connect(&m_link, &MqttLink::connectedChanged, this, &Follower::onConnectedChanged);
    connect(&m_link, &MqttLink::messageReceived, this, &Follower::onMessage);
    connect(&m_link, &MqttLink::problem, this, [](const QString &text) { qWarning().noquote() << text; });
}

void Follower::start()
{
    updateHealth();
    m_link.start();
}

void Follower::onConnectedChanged(bool connected)
{
    m_linkUp = connected;
    // The leader's status arrives again, retained, with the new subscription.
    if (!connected)
        m_leaderOnline = false;
    updateHealth();
}

void Follower::onMessage(const QByteArray &topic, const QByteArray &payload)
{
    using Payload::Topic;
    for (Topic kind : {Topic::Scoreboard, Topic::Sound, Topic::Status}) {
        if (topic != m_address.topic(Payload::nameOf(kind)))
            continue;
        const Payload::Received received = Payload::parse(kind, payload);
        if (const auto *shown = std::get_if<VisibleScoreboard>(&received)) {
            noteVersion(0);
            emit scoreboardReceived(*shown);
        } else if (const auto *other = std::get_if<Payload::OtherVersion>(&received)) {
            noteVersion(other->version);
        } else if (const auto *sound = std::get_if<Payload::Sound>(&received)) {
            // A sound sent again, or overtaken by a later one, is not played.
            if (sound->leaderMs > m_lastSoundMs) {
                m_lastSoundMs = sound->leaderMs;
                emit soundReceived(sound->signal);
            }
        } else if (const auto *status = std::get_if<Payload::Status>(&received)) {
            m_leaderOnline = status->online;
            m_lastSoundMs = -1; // a restarted leader may have another clock
            updateHealth();
        }
        return;
    }
}

void Follower::noteVersion(qint64 version)
{
    if (version == m_otherVersion)
        return;
    m_otherVersion = version;
    if (version != 0)
        qWarning().noquote() << "the leader publishes scoreboard version" << version << "but this screen reads"
                             << "version" << Payload::Version << "only: it shows no scoreboard until both run"
                             << "the same Tarvelon";
    emit otherVersionShown(version);
}

void Follower::updateHealth()
{
    if (m_linkUp && m_leaderOnline) {
        m_lost.stop();
        if (m_noteShown) {
            m_noteShown = false;
            emit connectionShown(true);
        }
    } else if (!m_noteShown && !m_lost.isActive()) {
        m_lost.start();
    }
}
