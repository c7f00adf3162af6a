// SPDX-License-Identifier: GPL-3.0-or-later
#include "remote/remoteaddresses.h"

#include <QNetworkInterface>

namespace RemoteAddresses {
namespace {

// Builds the http or https addresses of the remote pages. The reachable function picks the hosts,
// and operatorAddress and viewAddress add a page's path and token to the scheme, host and port
// made here. A token goes after '#', a part that browsers keep to themselves and do not send in
// the HTTP request.
QString base(const QHostAddress &host, quint16 port, bool secure)
{
    const QString name = host.protocol() == QAbstractSocket::IPv6Protocol
                             ? QLatin1Char('[') + host.toString() + QLatin1Char(']')
                             : host.toString();
    return QStringLiteral("%1://%2:%3").arg(secure ? QStringLiteral("https") : QStringLiteral("http"), name)
        .arg(port);
}

} // namespace

QList<QHostAddress> reachable(const QHostAddress &bind)
{
    // The three wildcard addresses mean listening everywhere and cannot be given to a phone, so
    // they are replaced by real ones below.
    if (bind != QHostAddress(QHostAddress::Any) && bind != QHostAddress(QHostAddress::AnyIPv4)
        && bind != QHostAddress(QHostAddress::AnyIPv6))
        return {bind};
    QList<QHostAddress> found;
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces()) {
        const auto flags = interface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning)
            || flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry &entry : interface.addressEntries()) {
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
                found.append(entry.ip());
        }
    }
    // Keeps the list from being empty: a machine with no network still gets 127.0.0.1.
    if (found.isEmpty())
        found.append(QHostAddress(QHostAddress::LocalHost));
    return found;
}

QString operatorAddress(const QHostAddress &host, quint16 port, bool secure, const QByteArray &token)
{
    return base(host, port, secure) + QStringLiteral("/#") + QString::fromLatin1(token);
}

QString viewAddress(const QHostAddress &host, quint16 port, bool secure, const QByteArray &viewToken)
{
    const QString page = base(host, port, secure) + QStringLiteral("/view");
    return viewToken.isEmpty() ? page : page + QLatin1Char('#') + QString::fromLatin1(viewToken);
}

} // namespace RemoteAddresses
