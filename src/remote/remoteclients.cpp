// SPDX-License-Identifier: GPL-3.0-or-later
#include "remote/remoteclients.h"

#include "remote/remotetoken.h"

#include <QDebug>
#include <QWebSocket>

namespace {

// Refusals are logged at most this often, so a flood cannot fill the log.
constexpr qint64 NoteIntervalMs = 10'000;

} // namespace

// The clock starts before a socket can be adopted, because arrivals, last signs of life and waits
// after wrong tokens are all measured on it. The check timer runs for as long as this object
// lives, with or without clients, and checkIdle does the pinging and closing.
RemoteClients::RemoteClients(const Settings &settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
{
    m_clock.start();
    m_checks.setInterval(int(RemoteChecks::CheckMs));
    connect(&m_checks, &QTimer::timeout, this, &RemoteClients::checkIdle);
    m_checks.start();
}

RemoteClients::~RemoteClients()
{
    // Each socket is disconnected from this object first, so that the disconnected signal from
    // abort does not call drop while the object is being torn down. The sockets themselves are
    // children and are deleted by QObject's destructor.
    for (QWebSocket *socket : m_clients.keys()) {
        socket->disconnect(this);
        socket->abort();
    }
}

// Takes the socket over: from here its QObject parent owns it, and refuse or drop deletes it
// earlier. The size limits are set before any message is handled, and a socket that fails a check
// is never put in m_clients, so it takes none of the places.
void RemoteClients::adopt(std::unique_ptr<QWebSocket> owned)
{
    QWebSocket *socket = owned.release();
    socket->setParent(this);
    socket->setMaxAllowedIncomingFrameSize(RemoteChecks::MaxMessage);
    socket->setMaxAllowedIncomingMessageSize(RemoteChecks::MaxMessage);
    if (!RemoteChecks::isSocketPath(socket->requestUrl()))
        return refuse(socket, "a WebSocket on another path");
    if (!RemoteChecks::sameOrigin(socket->origin(), socket->requestUrl(), m_settings.secure))
        return refuse(socket, "a WebSocket from a page of another origin");
    if (m_clients.size() >= RemoteChecks::MaxClients)
        return refuse(socket, "a WebSocket past the most clients");
    const qint64 now = m_clock.elapsed();
    // A new socket is Waiting: it counts towards MaxClients but gets no document until letIn gives
    // it a role. Both times start at now, as liveness measures from them.
    m_clients.insert(socket, Client{Role::Waiting, now, now});
    connect(socket, &QWebSocket::textMessageReceived, this,
            [this, socket](const QString &message) { onMessage(socket, message); });
    connect(socket, &QWebSocket::binaryMessageReceived, this,
            [this, socket](const QByteArray &) { refuse(socket, "a binary message"); });
    connect(socket, &QWebSocket::pong, this, [this, socket](quint64, const QByteArray &) {
        if (auto found = m_clients.find(socket); found != m_clients.end())
            found->heardMs = m_clock.elapsed();
    });
    connect(socket, &QWebSocket::disconnected, this, [this, socket] { drop(socket); });
}

void RemoteClients::send(const QByteArray &document, bool again)
{
    if (document == m_document && !again)
        return;
    // Kept even when nobody is connected, since letIn sends it to a page that joins later. An
    // unchanged document is not sent twice unless `again` asks for it.
    m_document = document;
    const QString text = QString::fromUtf8(document);
    for (auto it = m_clients.cbegin(); it != m_clients.cend(); ++it) {
        if (it->role != Role::Waiting)
            sendNow(it.key(), text);
    }
}

void RemoteClients::onMessage(QWebSocket *socket, const QString &message)
{
    const auto found = m_clients.find(socket);
    if (found == m_clients.end())
        return;
    found->heardMs = m_clock.elapsed();
    // The first message is taken as the token, whatever it says; "pair" and commands mean
    // something only after that.
    if (found->role == Role::Waiting)
        return letIn(socket, message);
    // Asking for control again, or once allowed, is no fault of the page's.
    if (message == QLatin1String("pair")) {
        // A request of 0 means that none is pending. A page that repeats "pair" therefore keeps
        // its first number, and can ask anew only after refuseRequest has set it back to 0.
        if (found->role == Role::Audience && found->request == 0) {
            found->request = ++m_lastRequest;
            emit pairingAsked(found->request, socket->peerAddress().toString());
        }
        return;
    }
    const std::optional<Command> command = RemoteChecks::readCommand(message);
    if (found->role != Role::Operator || !command)
        return refuse(socket, "a message that is no command, or from the audience's page");
    emit commandReceived(*command);
}

void RemoteClients::letIn(QWebSocket *socket, const QString &message)
{
    const QHostAddress from = socket->peerAddress();
    const qint64 now = m_clock.elapsed();
    // Asked before the token is compared, so even a right token is refused during the wait. Such a
    // refusal is not passed to failed, so it does not lengthen the wait. Waits go by address, so
    // pages behind one address share them.
    if (!m_wrongTokens.mayTry(from, now))
        return refuse(socket, "a token from an address that gave wrong ones, before its wait was over");
    const QByteArray word = RemoteChecks::readWord(message).value_or(QByteArray());
    Role role = Role::Waiting;
    // The operator's token is tried first. With no view token set, the plain word "view" lets a
    // page in as audience.
    if (RemoteToken::matches(word, m_settings.token))
        role = Role::Operator;
    else if (m_settings.viewToken.isEmpty() ? word == "view" : RemoteToken::matches(word, m_settings.viewToken))
        role = Role::Audience;
    if (role == Role::Waiting) {
        m_wrongTokens.failed(from, now);
        return refuse(socket, "a wrong token");
    }
    m_wrongTokens.succeeded(from);
    m_clients[socket].role = role;
    qInfo().noquote() << (role == Role::Operator ? "an operator's page" : "an audience's page") << "joined from"
                      << from.toString();
    // Gives the new page the current state at once instead of leaving it blank until the next
    // send.
    if (!m_document.isEmpty())
        socket->sendTextMessage(QString::fromUtf8(m_document));
}

// Finds the page behind a request still pending. The result is null for 0, for a request already
// answered and for a page that has gone, so a late answer from the operator does no harm.
QWebSocket *RemoteClients::asking(quint64 request) const
{
    for (auto it = m_clients.cbegin(); it != m_clients.cend(); ++it) {
        if (request != 0 && it->request == request && it->role == Role::Audience)
            return it.key();
    }
    return nullptr;
}

// Raises an audience's page to operator on the socket it already has. A request that is no longer
// pending is ignored without a signal.
void RemoteClients::grant(quint64 request)
{
    QWebSocket *socket = asking(request);
    if (!socket)
        return;
    m_clients[socket].role = Role::Operator;
    m_clients[socket].request = 0;
    // This is the token letIn accepts as an operator's, so the page can use it when it connects
    // again.
    socket->sendTextMessage(QStringLiteral("grant ") + QString::fromLatin1(m_settings.token));
    emit requestGone(request);
}

// The page stays connected as audience. The signal is sent even when the request was not found,
// unlike in grant.
void RemoteClients::refuseRequest(quint64 request)
{
    if (QWebSocket *socket = asking(request))
        m_clients[socket].request = 0;
    emit requestGone(request);
}

// Closes a socket from this side, whether or not it was ever put in m_clients.
void RemoteClients::refuse(QWebSocket *socket, const char *why)
{
    note(QStringLiteral("remote pages: refused %1 from %2").arg(QLatin1String(why), socket->peerAddress().toString()));
    // Read before the entry is removed, as it is lost with it. The entry goes before requestGone
    // is emitted, so a slot that looks the request up no longer finds it.
    const quint64 request = m_clients.value(socket).request;
    m_clients.remove(socket);
    if (request != 0)
        emit requestGone(request);
    // Before close, so that the disconnected signal does not lead to drop and a second clean-up.
    // Deletion is deferred because this often runs inside one of the socket's own signals.
    socket->disconnect(this);
    socket->close(QWebSocketProtocol::CloseCode(RefusedCode), QStringLiteral("refused"));
    socket->deleteLater();
}

// The counterpart of refuse for a connection that has already ended: the same clean-up and signal,
// with nothing to close or log.
void RemoteClients::drop(QWebSocket *socket)
{
    const quint64 request = m_clients.value(socket).request;
    m_clients.remove(socket);
    if (request != 0)
        emit requestGone(request);
    socket->disconnect(this);
    socket->deleteLater();
}

void RemoteClients::checkIdle()
{
    const qint64 now = m_clock.elapsed();
    // A copy of the keys, since refuse removes entries from m_clients during the loop.
    const QList<QWebSocket *> sockets = m_clients.keys();
    for (QWebSocket *socket : sockets) {
        const Client client = m_clients.value(socket);
        switch (RemoteChecks::liveness(client.role != Role::Waiting, client.arrivedMs, client.heardMs, now)) {
        case RemoteChecks::Liveness::NoToken:
            refuse(socket, "a WebSocket that gave no token");
            break;
        case RemoteChecks::Liveness::Silent:
            refuse(socket, "a WebSocket that stopped answering");
            break;
        case RemoteChecks::Liveness::Ping:
            pingNow(socket);
            break;
        case RemoteChecks::Liveness::Keep:
            break;
        }
    }
}

// Written at once rather than on the event loop's next turn: a page costs
// the scoreboard one write a message, not a round of the socket's notifier too.
void RemoteClients::sendNow(QWebSocket *socket, const QString &text)
{
    socket->sendTextMessage(text);
    socket->flush();
}

// The answer comes back as the pong signal connected in adopt, which renews heardMs.
void RemoteClients::pingNow(QWebSocket *socket)
{
    socket->ping();
    socket->flush();
}

void RemoteClients::note(const QString &text)
{
    // The timer is invalid until the first note, which is therefore logged. It restarts only when
    // something is logged: of refusals at 0, 4 and 11 s, the first and the third appear.
    if (m_noteTimer.isValid() && m_noteTimer.elapsed() < NoteIntervalMs)
        return;
    qWarning().noquote() << text;
    m_noteTimer.start();
}
