// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/command.h"
#include "remote/remotechecks.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <memory>

class QWebSocket;

// The WebSockets of the remote pages. Each is checked as it arrives (its
// Origin against the Host it came to, its path, the number of clients), then
// its first message must be a token: the operator's lets it command, the
// audience's (or "view" when that page is open) lets it only watch. Each one
// let in gets every scoreboard document; one that stops answering is closed.
class RemoteClients : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RemoteClients)
public:
    struct Settings
    {
        QByteArray token;
        QByteArray viewToken; // empty: the audience's page is open to all
        bool secure = false;  // served over TLS
    };
    RemoteClients(const Settings &settings, QObject *parent = nullptr);
    ~RemoteClients() override;

    void adopt(std::unique_ptr<QWebSocket> socket);
    // Sends a document to every client let in, and to each one let in later;
    // the same document again only when `again` (the heartbeat).
    void send(const QByteArray &document, bool again = false);
    int count() const { return int(m_clients.size()); }

    // A close code of the pages' own: the token was wrong, missing or late.
    static constexpr int RefusedCode = 4001;

    // The operator's answers to an audience's page that asked for control:
    // allowed, it is sent the token and becomes an operator's page.
    void grant(quint64 request);
    void refuseRequest(quint64 request);

signals:
    // An operator's page gave a command; whether it acts is for the command entry.
    void commandReceived(Command command);
    // An audience's page asks for control; `from` is its address.
    void pairingAsked(quint64 request, const QString &from);
    // A request is answered, or its page has gone.
    void requestGone(quint64 request);

private:
    enum class Role : quint8 { Waiting, Operator, Audience };
    struct Client
    {
        Role role = Role::Waiting;
        qint64 arrivedMs = 0;
        qint64 heardMs = 0;
        quint64 request = 0; // an audience's page's request for control, once asked
    };
    void onMessage(QWebSocket *socket, const QString &message);
    void letIn(QWebSocket *socket, const QString &message);
    void refuse(QWebSocket *socket, const char *why);
    void drop(QWebSocket *socket);
    static void sendNow(QWebSocket *socket, const QString &text);
    static void pingNow(QWebSocket *socket);
    QWebSocket *asking(quint64 request) const;
    void checkIdle();
    void note(const QString &text);

    Settings m_settings;
    QHash<QWebSocket *, Client> m_clients;
    QByteArray m_document;
    quint64 m_lastRequest = 0;
    WrongTokens m_wrongTokens;
    QElapsedTimer m_clock;
    QTimer m_checks;
    QElapsedTimer m_noteTimer;
};
