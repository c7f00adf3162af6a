// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "remote/remoteclients.h"
#include "remote/remoteoptions.h"

#include <QAbstractHttpServer>
#include <QHash>

// The remote pages' server in the scoreboard's own process: the pages' files
// over HTTP (or HTTPS), and their WebSockets handed to RemoteClients.
class RemoteServer : public QAbstractHttpServer
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RemoteServer)
public:
    explicit RemoteServer(const RemoteOptions &options, QObject *parent = nullptr);
    ~RemoteServer() override;

    // Starts listening; false with a one-line reason in `error`.
    bool start(QString *error);
    RemoteClients &clients() { return m_clients; }
    // The port listened on (the one asked for, or the system's pick for 0).
    quint16 listeningPort() { return serverPorts().value(0); }
    bool isSecure() const { return !m_options.certFile.isEmpty(); }

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    bool setUpTls(QString *error);

    RemoteOptions m_options;
    RemoteClients m_clients;
    QHash<QLatin1StringView, QByteArray> m_files;
};
