// SPDX-License-Identifier: GPL-3.0-or-later
#include "network/leader.h"

#include <QDebug>

#include <chrono>
#include <utility>

namespace {

// Refused commands are logged at most this often.
constexpr qint64 RefusalLogIntervalMs = 60'000;

// The broker publishes this will, retained, when the link breaks without a goodbye, so the offline
// status appears even if the program dies. A will travels with the connection request, so it has
// to be settled before the link starts.
MqttLink::Settings leaderSettings(const BrokerAddress &address, const Credentials &credentials,
                                  const QString &caFile)
{
    MqttLink::Settings s;
    s.address = address;
    s.credentials = credentials;
    s.caFile = caFile;
    s.subscriptions = {address.topic(Payload::nameOf(Payload::Topic::Command))};
    s.willTopic = address.topic(Payload::nameOf(Payload::Topic::Status));
    s.willPayload = Payload::encode(Payload::Status{false});
    return s;
}

} // namespace

Leader::Leader(const BrokerAddress &address, const Credentials &credentials, const QString &caFile,
               QObject *parent)
    : QObject(parent)
    , m_address(address)
    , m_link(leaderSettings(address, credentials, caFile))
{
    // The link's network thread queues its reports onto the thread that owns the link, so these
    // slots need no lock around the leader's members.
    connect(&m_link, &MqttLink::connectedChanged, this, &Leader::onConnectedChanged);
    connect(&m_link, &MqttLink::messageReceived, this, &Leader::onMessage);
    connect(&m_link, &MqttLink::problem, this, [this](const QString &text) {
        qWarning().noquote() << text;
        setLinkState(LinkState::Kind::Retrying, text);
    });
    // Set before any report can arrive: setLinkState() carries this address over into each new
    // state.
    m_state.address = address.toString();
    m_heartbeat.setInterval(HeartbeatMs);
    // A coarse timer may fire 5 % late: a beat every 1.05 s.
    m_heartbeat.setTimerType(Qt::PreciseTimer);
    connect(&m_heartbeat, &QTimer::timeout, this, [this] {
        // An empty std::function throws when called, so a leader without a current scoreboard
        // skips the beat.
        if (m_current && m_link.isConnected())
            publishScoreboard(m_current());
    });
}

void Leader::start()
{
    m_heartbeat.start();
    m_link.start();
}

// A deliberate disconnect makes the broker discard the will, so offline has to be published here.
// m_link is still alive at this point; its own destructor, which runs next, disconnects and gives
// the queued message a short while to leave.
Leader::~Leader()
{
    m_link.publish(m_address.topic(Payload::nameOf(Payload::Topic::Status)), Payload::encode(Payload::Status{false}),
                   1, true);
}

void Leader::publishScoreboard(const VisibleScoreboard &shown)
{
    // While disconnected nothing is queued: the current value goes out on reconnect.
    // Each change counts as a beat: a running count sends no more than before.
    m_heartbeat.start();
    // Without an offer callback the document carries a default Offer.
    const Payload::Offer offered = m_offered ? m_offered() : Payload::Offer{};
    m_link.publish(m_address.topic(Payload::nameOf(Payload::Topic::Scoreboard)), Payload::encode(shown, offered), 1,
                   true);
}

void Leader::publishSound(SoundSignal signal)
{
    // At most once: a beep heard late or twice is worse than one missed.
    const qint64 now = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count();
    // The steady clock never jumps back when the wall clock is set, but its zero point is
    // arbitrary: the number orders sounds and is no time of day.
    const Payload::Sound sound{signal, now};
    m_link.publish(m_address.topic(Payload::nameOf(Payload::Topic::Sound)), Payload::encode(sound), 0, false);
}

void Leader::onConnectedChanged(bool connected)
{
    if (!connected) {
        qWarning().noquote() << "lost the broker at" << m_address.toString() << "- reconnecting";
        setLinkState(LinkState::Kind::Retrying, QStringLiteral("the connection was lost"));
        return;
    }
    setLinkState(LinkState::Kind::Connected, QString());
    qInfo().noquote() << "leading hall" << m_address.hall << "at" << m_address.toString();
    // Replaces the retained offline left by the will or by an earlier goodbye.
    m_link.publish(m_address.topic(Payload::nameOf(Payload::Topic::Status)), Payload::encode(Payload::Status{true}),
                   1, true);
    // Scoreboards published while the link was down were dropped, so followers get the present one
    // now rather than at the next beat.
    if (m_current)
        publishScoreboard(m_current());
}

void Leader::onMessage(const QByteArray &topic, const QByteArray &payload, bool retained)
{
    if (topic != m_address.topic(Payload::nameOf(Payload::Topic::Command)))
        return;
    // A retained command was sent some time ago, not now: acted on, it would
    // start or pause an end on every reconnect.
    if (retained) {
        logRetained(payload);
        return;
    }
    const Payload::Received received = Payload::parse(Payload::Topic::Command, payload);
    if (const auto *command = std::get_if<Command>(&received)) {
        emit commandReceived(*command);
        return;
    }
    logRefused(payload);
}

// The count includes refusals kept quiet: the first is logged as 1; if 99 more follow within the
// minute, the next one after it logs 100. Nothing is logged when the minute ends, only when
// another refusal comes.
void Leader::logRefused(const QByteArray &payload)
{
    ++m_refusedSinceLog;
    if (m_refusalLog.isValid() && m_refusalLog.elapsed() < RefusalLogIntervalMs)
        return;
    // Sixteen bytes, percent-encoded except for spaces, keep a long or binary payload to one
    // short, readable log line.
    qWarning().noquote() << "ignored" << m_refusedSinceLog << "remote command(s) that were not one of start,"
                         << "pause, next, finish, pickup, emergency; the last began"
                         << payload.left(16).toPercentEncoding(" ");
    m_refusedSinceLog = 0;
    m_refusalLog.start();
}

void Leader::logRetained(const QByteArray &payload)
{
    // Once in this object's life, since the broker delivers the same message again after each
    // reconnect.
    if (std::exchange(m_retainedLogged, true))
        return;
    const QByteArray topic = m_address.topic(Payload::nameOf(Payload::Topic::Command));
    qWarning().noquote() << "ignored a retained remote command, which the broker keeps and sends on every"
                         << "reconnect; it began" << payload.left(16).toPercentEncoding(" ")
                         << "- send commands without \"retain\", and clear this one with: mosquitto_pub -r -n -t"
                         << topic;
}

void Leader::setLinkState(LinkState::Kind kind, const QString &why)
{
    const LinkState state{kind, m_state.address, why};
    // A changed reason counts as a new state even when the kind stays Retrying; the same failure
    // repeated emits nothing.
    if (state == m_state)
        return;
    m_state = state;
    emit linkStateChanged(m_state);
}
