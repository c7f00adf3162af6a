// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/command.h"

#include <QByteArrayView>
#include <QHash>
#include <QHostAddress>
#include <QString>
#include <QUrl>

#include <optional>

// The checks on what arrives at the remote pages' server from the network.
// Qt's HTTP server upgrades any request to a WebSocket without asking, so
// each one is checked here before it is let in.
namespace RemoteChecks {

// The WebSocket's one path.
inline constexpr QLatin1StringView SocketPath("/socket");
// A message is one word: a token or a command.
inline constexpr qsizetype MaxMessage = 64;
// More clients than a hall has phones and screens are not let in.
inline constexpr int MaxClients = 64;

// Whether the page that opened the WebSocket came from this server: its
// Origin is the scheme, host and port the request was sent to.
bool sameOrigin(const QString &origin, const QUrl &requested, bool secure);
// Whether the WebSocket asked for its one path, with no query.
bool isSocketPath(const QUrl &requested);
// The command a message gives, if it is one of the six words and no longer than MaxMessage bytes.
std::optional<Command> readCommand(const QString &message);
// A message that can be a token: one word of at most MaxMessage bytes.
std::optional<QByteArray> readWord(const QString &message);

// How often the server looks at its sockets, and what it then does with one.
// A socket has TokenMs to give its token. A page let in is pinged once it
// has been silent PingMs (its pong, or any message, counts as heard), so a
// page that answers is pinged every 10 to 15 s, and one silent past IdleMs
// is closed: a page gone without a word is closed within 25 s.
inline constexpr qint64 CheckMs = 5000;
inline constexpr qint64 TokenMs = 5000;
inline constexpr qint64 PingMs = 10000;
inline constexpr qint64 IdleMs = 20000;
enum class Liveness { Keep, Ping, NoToken, Silent };
Liveness liveness(bool letIn, qint64 arrivedMs, qint64 heardMs, qint64 nowMs);

} // namespace RemoteChecks

// Wrong tokens from one address slow it down: after a few, each next try
// waits longer, up to a minute. Times are a monotonic clock's milliseconds.
class WrongTokens
{
public:
    // Whether a token from `address` is looked at now.
    bool mayTry(const QHostAddress &address, qint64 nowMs) const;
    void failed(const QHostAddress &address, qint64 nowMs);
    void succeeded(const QHostAddress &address);

    static constexpr int FreeTries = 3;
    static constexpr qint64 LongestWaitMs = 60'000;
    static constexpr qint64 ForgetAfterMs = 600'000;
    static constexpr qsizetype MostAddresses = 1024;

private:
    struct Record
    {
        int failures = 0;
        qint64 lastMs = 0;
        qint64 waitUntilMs = 0;
    };
    void forgetOld(qint64 nowMs);
    QHash<QString, Record> m_records;
};
