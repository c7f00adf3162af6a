// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>

// Where phones and screens on the hall's network reach the remote pages.
namespace RemoteAddresses {

// The machine's addresses the server can be reached on: `bind` alone when it
// listens on one, else every IPv4 address of an interface that is up, the
// loopback last (and only when there is nothing else).
QList<QHostAddress> reachable(const QHostAddress &bind);
// The operator's page's address, the token after '#', e.g. http://192.168.1.5:8080/#TOKEN.
QString operatorAddress(const QHostAddress &host, quint16 port, bool secure, const QByteArray &token);
// The audience's page's address, its token after '#' (none when it is open).
QString viewAddress(const QHostAddress &host, quint16 port, bool secure, const QByteArray &viewToken);

} // namespace RemoteAddresses
