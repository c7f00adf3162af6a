// SPDX-License-Identifier: GPL-3.0-or-later
#include "remote/remoteserver.h"

#include "remote/remotepages.h"
#include "remote/remotetoken.h"

#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QSslCertificate>
#include <QSslKey>
#include <QWebSocket>

namespace {

// Serves the pages' files and passes WebSocket connections on to RemoteClients. start() sets up
// TLS if a certificate is named, then listens; each request then comes to handleRequest(), which
// leaves an upgrade unanswered so that newWebSocketConnection follows, and answers the rest with a
// status, the common headers and a body. m_files keeps a resource's bytes after its first use. The
// clients' settings come from the same options as the server's: an open audience's page has an
// empty view token, and `secure` follows the certificate as isSecure() does.
RemoteClients::Settings clientSettings(const RemoteOptions &options)
{
    RemoteClients::Settings s;
    s.token = options.token;
    s.viewToken = options.viewOpen ? QByteArray() : RemoteToken::viewToken(options.token);
    s.secure = !options.certFile.isEmpty();
    return s;
}

// A file that cannot be opened reads as empty; setUpTls() then finds no certificate or key in it
// and reports that.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The one way an answer is written, so errors carry the security headers too. The order is fixed
// by HTTP: status line, headers, body.
void answer(QHttpServerResponder &&responder, const QHttpServerRequest &request,
            QHttpServerResponder::StatusCode status, const QByteArray &type, const QByteArray &body)
{
    responder.writeStatusLine(status);
    for (const auto &[name, value] : RemotePages::securityHeaders())
        responder.writeHeader(name, value);
    responder.writeHeader("Content-Type", type);
    responder.writeHeader("Content-Length", QByteArray::number(body.size()));
    // A HEAD request gets the headers of the matching GET, with the full Content-Length, but no
    // body.
    responder.writeBody(request.method() == QHttpServerRequest::Method::Head ? QByteArray() : body);
}

bool isUpgrade(const QHttpServerRequest &request)
{
    return request.value("upgrade").compare("websocket", Qt::CaseInsensitive) == 0;
}

} // namespace

RemoteServer::RemoteServer(const RemoteOptions &options, QObject *parent)
    : QAbstractHttpServer(parent)
    , m_options(options)
    , m_clients(clientSettings(options))
{
    // Takes all the sockets waiting, not just one a signal; each one's ownership moves to
    // RemoteClients.
    connect(this, &QAbstractHttpServer::newWebSocketConnection, this, [this] {
        while (hasPendingWebSocketConnections())
            m_clients.adopt(nextPendingWebSocketConnection());
    });
}

RemoteServer::~RemoteServer() = default;

bool RemoteServer::start(QString *error)
{
    // TLS must be in place before listening, so that no connection is taken without it.
    if (isSecure() && !setUpTls(error))
        return false;
    // listen() gives the port it got, and 0 means failure.
    if (listen(m_options.bind, m_options.port) == 0) {
        *error = QStringLiteral("cannot serve the remote pages on %1 port %2: the port is taken, or the "
                                "address is not this machine's")
                     .arg(m_options.bind.toString())
                     .arg(m_options.port);
        return false;
    }
    return true;
}

bool RemoteServer::setUpTls(QString *error)
{
    const QList<QSslCertificate> chain = QSslCertificate::fromData(readAll(m_options.certFile), QSsl::Pem);
    // QSslKey has to be told the algorithm, so the same file is tried as RSA and as EC; the wrong
    // guess gives a null key, and two null keys are an error.
    const QSslKey key(readAll(m_options.keyFile), QSsl::Rsa, QSsl::Pem);
    const QSslKey ecKey(readAll(m_options.keyFile), QSsl::Ec, QSsl::Pem);
    if (chain.isEmpty() || (key.isNull() && ecKey.isNull())) {
        *error = QStringLiteral("cannot read a PEM certificate from %1 and its key from %2")
                     .arg(m_options.certFile, m_options.keyFile);
        return false;
    }
    sslSetup(chain.constFirst(), key.isNull() ? ecKey : key);
    return true;
}

bool RemoteServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    using Status = QHttpServerResponder::StatusCode;
    // Taken but left unanswered, an upgrade becomes a WebSocket, which
    // RemoteClients checks; anything written here would corrupt its stream.
    if (isUpgrade(request))
        return true;
    const auto method = request.method();
    if (method != QHttpServerRequest::Method::Get && method != QHttpServerRequest::Method::Head) {
        answer(makeResponder(request, socket), request, Status::MethodNotAllowed, "text/plain", "not allowed\n");
        return true;
    }
    const QUrl url = request.url();
    const QByteArray path = url.path(QUrl::FullyEncoded).toUtf8();
    // The '?' makes a query that is present but empty count as one: "/view?" gives "?", which
    // find() refuses, while "/view" gives nothing. Its place at the end does not matter, as find()
    // only tests for emptiness.
    const QByteArray query = url.hasQuery() ? url.query(QUrl::FullyEncoded).toUtf8() + '?' : QByteArray();
    const RemotePages::File *file = RemotePages::find(path, query);
    if (!file) {
        answer(makeResponder(request, socket), request, Status::NotFound, "text/plain", "not found\n");
        return true;
    }
    // Keyed by resource, not by path, so the three audience's paths share one copy. The key is a
    // view of a literal in the table of pages, so it outlives the hash.
    auto cached = m_files.find(file->resource);
    if (cached == m_files.end())
        cached = m_files.insert(file->resource, readAll(QString(file->resource)));
    answer(makeResponder(request, socket), request, Status::Ok, QByteArray(file->type.data(), file->type.size()), *cached);
    return true;
}

// The base class requires this handler. It keeps the rule of handleRequest(): nothing is written
// to an upgrade, and anything else gets a 404.
void RemoteServer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    if (isUpgrade(request))
        return;
    answer(makeResponder(request, socket), request, QHttpServerResponder::StatusCode::NotFound, "text/plain", "not found\n");
}
