// SPDX-License-Identifier: GPL-3.0-or-later
#include "remote/remotechecks.h"

#include "network/payload.h"

namespace RemoteChecks {

// Judges what a remote page sends and how long its socket may stay, without touching a socket. The
// functions in RemoteChecks keep no state: the caller passes in the URL, the message or the times
// and acts on the answer. WrongTokens does keep state, a record per address: mayTry is asked
// before a token is compared, then failed or succeeded records the outcome.
bool sameOrigin(const QString &origin, const QUrl &requested, bool secure)
{
    const QUrl from(origin, QUrl::StrictMode);
    const QString scheme = secure ? QStringLiteral("https") : QStringLiteral("http");
    const int defaultPort = secure ? 443 : 80;
    // An origin is a scheme, a host and perhaps a port; nothing more.
    if (!from.isValid() || from.scheme() != scheme || from.host().isEmpty() || !from.userInfo().isEmpty()
        || !(from.path().isEmpty() || from.path() == QLatin1String("/")) || from.hasQuery() || from.hasFragment())
        return false;
    return !requested.host().isEmpty() && from.host().compare(requested.host(), Qt::CaseInsensitive) == 0
           && from.port(defaultPort) == requested.port(defaultPort);
}

bool isSocketPath(const QUrl &requested)
{
    return requested.path(QUrl::FullyEncoded) == SocketPath && !requested.hasQuery() && !requested.hasFragment();
}

std::optional<QByteArray> readWord(const QString &message)
{
    const QByteArray bytes = message.toUtf8();
    if (bytes.isEmpty() || bytes.size() > MaxMessage)
        return std::nullopt;
    // Spaces, control characters and DEL fail here, and so do the bytes of non-ASCII letters,
    // whether char is signed (negative) or not (above '~').
    for (char c : bytes) {
        if (c <= ' ' || c > '~')
            return std::nullopt;
    }
    return bytes;
}

std::optional<Command> readCommand(const QString &message)
{
    const std::optional<QByteArray> word = readWord(message);
    if (!word)
        return std::nullopt;
    const Payload::Received got = Payload::parse(Payload::Topic::Command, *word);
    if (const auto *command = std::get_if<Command>(&got))
        return *command;
    return std::nullopt;
}

Liveness liveness(bool letIn, qint64 arrivedMs, qint64 heardMs, qint64 nowMs)
{
    // Before a token is accepted only the arrival counts, so sending other messages does not buy
    // more time.
    if (!letIn)
        return nowMs - arrivedMs > TokenMs ? Liveness::NoToken : Liveness::Keep;
    if (nowMs - heardMs > IdleMs)
        return Liveness::Silent;
    return nowMs - heardMs >= PingMs ? Liveness::Ping : Liveness::Keep;
}

} // namespace RemoteChecks

bool WrongTokens::mayTry(const QHostAddress &address, qint64 nowMs) const
{
    const auto found = m_records.constFind(address.toString());
    return found == m_records.cend() || nowMs >= found->waitUntilMs;
}

void WrongTokens::failed(const QHostAddress &address, qint64 nowMs)
{
    // Done before the reference below is taken, as erasing from or adding to a QHash can
    // invalidate references into it.
    forgetOld(nowMs);
    Record &record = m_records[address.toString()];
    ++record.failures;
    record.lastMs = nowMs;
    if (record.failures > FreeTries) {
        // The 4th failure waits 1 s, the 5th 2 s, the 9th 32 s, and from the 10th the 60 s limit
        // holds. Stopping at 16 doublings keeps the shift within 64 bits however many failures
        // there are.
        const int doublings = std::min(record.failures - FreeTries - 1, 16);
        record.waitUntilMs = nowMs + std::min(LongestWaitMs, qint64(1000) << doublings);
    }
}

void WrongTokens::succeeded(const QHostAddress &address)
{
    m_records.remove(address.toString());
}

void WrongTokens::forgetOld(qint64 nowMs)
{
    for (auto it = m_records.begin(); it != m_records.end();) {
        if (nowMs - it->lastMs > ForgetAfterMs)
            it = m_records.erase(it);
        else
            ++it;
    }
    // Many addresses at once: the oldest goes, so the table stays small.
    while (m_records.size() >= MostAddresses) {
        // A scan of the whole table, which is bounded by MostAddresses. It ends with one place
        // free for the record that failed is about to add.
        auto oldest = m_records.begin();
        for (auto it = m_records.begin(); it != m_records.end(); ++it) {
            if (it->lastMs < oldest->lastMs)
                oldest = it;
        }
        m_records.erase(oldest);
    }
}
