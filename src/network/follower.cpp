// SPDX-License-Identifier: GPL-3.0-or-later
#include "network/follower.h"

#include <QDebug>

#include <utility>

namespace {

// The sound topic is left out when not wanted, so the broker has no reason to send it to a silent
// screen.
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
    // A coarse timer may fire 5 % early, or late.
    for (QTimer *timer : {&m_silence, &m_unheard}) {
        // Being single-shot, m_silence is already inactive when its timeout arrives, so
        // updateHealth() reads isActive() as "a readable scoreboard came recently".
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        timer->setInterval(SilentAfterMs);
    }
    connect(&m_silence, &QTimer::timeout, this, &Follower::updateHealth);
    // Explains a leader not yet found, which the Waiting note alone does not log. A status without
    // a scoreboard means the hall's name is right, so the cause is then sought as for a lost
    // leader.
    connect(&m_unheard, &QTimer::timeout, this, [this] {
        if (m_everFollowed || !m_unreadable.isEmpty())
            return;
        if (m_statusHeard)
            explainLost();
        else
            explain(Reason::NeverHeard, QStringLiteral("nothing heard from it on the broker yet; is the hall's "
                                                       "name right? (it is case-sensitive)"));
    });
    connect(&m_link, &MqttLink::connectedChanged, this, &Follower::onConnectedChanged);
    connect(&m_link, &MqttLink::messageReceived, this, &Follower::onMessage);
    connect(&m_link, &MqttLink::problem, this, [](const QString &text) { qWarning().noquote() << text; });
}

// The first note is settled before the link starts, so a screen whose broker does not answer still
// shows that it is waiting.
void Follower::start()
{
    updateHealth();
    m_link.start();
}

void Follower::onConnectedChanged(bool connected)
{
    m_linkUp = connected;
    // A wait already running is not restarted, so a link that keeps dropping cannot put off the
    // explanation.
    if (connected && !m_everFollowed && !m_unheard.isActive())
        m_unheard.start();
    // The leader's status arrives again, retained, with the new subscription.
    // A broker gone for a moment shows nothing: the screen is cut off once
    // the scoreboard has been silent too long, whatever the cause.
    updateHealth();
}

// The scoreboard goes its own way because an unreadable one changes the screen's health; a sound
// or status that cannot be parsed is dropped.
void Follower::onMessage(const QByteArray &topic, const QByteArray &payload)
{
    using Payload::Topic;
    if (topic == m_address.topic(Payload::nameOf(Topic::Scoreboard))) {
        onScoreboard(payload);
        return;
    }
    for (Topic kind : {Topic::Sound, Topic::Status}) {
        if (topic != m_address.topic(Payload::nameOf(kind)))
            continue;
        const Payload::Received received = Payload::parse(kind, payload);
        if (const auto *sound = std::get_if<Payload::Sound>(&received)) {
            // A sound sent again, or overtaken by a later one, is not played.
            if (sound->leaderMs > m_lastSoundMs) {
                // With 5000 as the last time, a sound stamped 5000 or 4800 is dropped and one
                // stamped 5200 is played.
                m_lastSoundMs = sound->leaderMs;
                emit soundReceived(sound->signal);
            }
        } else if (const auto *status = std::get_if<Payload::Status>(&received)) {
            m_leaderOnline = status->online;
            m_statusHeard = true;
            m_lastSoundMs = -1; // a restarted leader may have another clock
            updateHealth();
        }
        return;
    }
}

// A readable scoreboard clears the fault and restarts the silence before updateHealth() judges
// them. It is also emitted before that call, so directly connected receivers have the new board
// before the note is lifted.
void Follower::onScoreboard(const QByteArray &payload)
{
    const Payload::Received received = Payload::parse(Payload::Topic::Scoreboard, payload);
    if (const auto *shown = std::get_if<VisibleScoreboard>(&received)) {
        m_unreadable.clear();
        m_silence.start();
        noteVersion(0);
        emit scoreboardReceived(*shown);
    } else {
        // Nothing is guessed from it: the screen is cut off at once.
        const auto *other = std::get_if<Payload::OtherVersion>(&received);
        // Percent-encoding the first 16 bytes keeps line breaks and control bytes out of the log.
        m_unreadable = other ? QStringLiteral("its scoreboard is of version %1, and this screen reads version %2 "
                                              "only")
                                   .arg(other->version)
                                   .arg(Payload::Version)
                             : QStringLiteral("its scoreboard could not be read (%1 bytes, beginning %2)")
                                   .arg(payload.size())
                                   .arg(QString::fromLatin1(payload.left(16).toPercentEncoding(" {}\":,")));
        m_silence.stop();
        noteVersion(other ? other->version : 0);
    }
    updateHealth();
}

// 0 stands for no other version. The signal marks changes, so a leader repeating the same foreign
// version is announced once.
void Follower::noteVersion(qint64 version)
{
    if (version == m_otherVersion)
        return;
    m_otherVersion = version;
    emit otherVersionShown(version);
}

// Following needs three things at once: a leader online, a recent scoreboard and none unreadable
// since. m_everFollowed stays set once true, so the same silence is Waiting on a new screen and
// Lost on one that has followed before. An unreadable scoreboard is Lost even on a new screen.
void Follower::updateHealth()
{
    const bool following = m_leaderOnline && m_silence.isActive() && m_unreadable.isEmpty();
    m_everFollowed = m_everFollowed || following;
    LeaderNote note = LeaderNote::None;
    if (!following)
        note = m_everFollowed || !m_unreadable.isEmpty() ? LeaderNote::Lost : LeaderNote::Waiting;
    // Comes before the check for an unchanged note, since the cause can change while the note
    // stays Lost, say from a broker gone to a leader offline.
    if (note == LeaderNote::Lost)
        explainLost();
    if (note == m_note)
        return;
    m_note = note;
    if (note == LeaderNote::None)
        qInfo().noquote() << "following the leader of hall" << m_address.hall;
    emit noteShown(note);
}

// The order matters: with the link down, the last status heard may be out of date, so the broker
// is named before the leader. Silence is what remains when the other causes are ruled out.
void Follower::explainLost()
{
    if (!m_unreadable.isEmpty())
        explain(Reason::Unreadable, m_unreadable);
    else if (!m_linkUp)
        explain(Reason::Broker, QStringLiteral("no connection to the broker at %1").arg(m_address.toString()));
    else if (!m_leaderOnline)
        explain(Reason::Offline, QStringLiteral("it is offline"));
    else
        explain(Reason::Silent, QStringLiteral("it has sent nothing for %1 ms").arg(m_silence.interval()));
}

// Each reason has its own clock and count, so a frequent one cannot hold back the first report of
// another. If one is logged and then recurs 3 times within the interval, those are just counted;
// its next report after the interval adds "3 time(s) more".
void Follower::explain(Reason reason, const QString &why)
{
    const auto kind = std::size_t(reason);
    QElapsedTimer &logged = m_reasonLogged[kind];
    if (logged.isValid() && logged.elapsed() < ReasonLogIntervalMs) {
        ++m_reasonsUnlogged[kind];
        return;
    }
    QString line = QStringLiteral("not following the leader of hall %1: %2").arg(m_address.hall, why);
    // Reads the count and zeroes it in one step, so repeats already reported are not counted
    // again.
    if (const int unlogged = std::exchange(m_reasonsUnlogged[kind], 0); unlogged > 0)
        line += QStringLiteral(" (and %1 time(s) more since this was last said)").arg(unlogged);
    qWarning().noquote() << line;
    logged.start();
}
