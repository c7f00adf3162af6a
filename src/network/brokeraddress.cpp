// SPDX-License-Identifier: GPL-3.0-or-later
#include "network/brokeraddress.h"

#include <QRegularExpression>
#include <QUrl>

namespace {

// Used when the address names no port; the scheme picks which.
constexpr quint16 PlainPort = 1883;
constexpr quint16 TlsPort = 8883;

// The hall becomes one level of an MQTT topic, so '/', '+' and '#' must stay out. Being plain
// ASCII, it also passes through toLatin1() in topic() unchanged.
bool isHallName(const QString &hall)
{
    // Anchored at the very end: '$' would let a final newline through.
    static const QRegularExpression name(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_-]{1,64}")));
    return name.match(hall).hasMatch();
}

} // namespace

QByteArray BrokerAddress::topic(const char *name) const
{
    return "tarvelon/" + hall.toLatin1() + '/' + name;
}

QString BrokerAddress::toString() const
{
    const QString shownHost = host.contains(u':') ? u'[' + host + u']' : host;
    return QStringLiteral("%1://%2:%3/%4")
        .arg(tls ? QStringLiteral("mqtts") : QStringLiteral("mqtt"), shownHost)
        .arg(port)
        .arg(hall);
}

// `error` must point to a string, as each refusal writes to it; on success it is left untouched.
std::optional<BrokerAddress> BrokerAddress::parse(const QString &text, QString *error)
{
    const auto refuse = [error](const QString &why) {
        *error = why;
        return std::nullopt;
    };
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return refuse(QStringLiteral("not a broker address: %1 (expected mqtt[s]://host[:port]/HALL)").arg(text));
    BrokerAddress address;
    if (url.scheme() == QLatin1String("mqtts"))
        address.tls = true;
    else if (url.scheme() != QLatin1String("mqtt"))
        return refuse(QStringLiteral("the broker address must start with mqtt:// or mqtts://: %1").arg(text));
    if (!url.userInfo().isEmpty())
        return refuse(QStringLiteral("no user name or password in the broker address; use "
                                     "TARVELON_MQTT_USER and TARVELON_MQTT_PASSWORD or --mqtt-credentials"));
    if (url.hasQuery() || url.hasFragment())
        return refuse(QStringLiteral("the broker address takes no query or fragment: %1").arg(text));
    // The default stands in for a missing port, while an explicit 0 comes back as 0 and is refused
    // below. QUrl rejects ports above 65535, so the cast loses nothing.
    const int port = url.port(address.tls ? TlsPort : PlainPort);
    if (port < 1)
        return refuse(QStringLiteral("not a port in the broker address: %1").arg(text));
    address.port = quint16(port);
    address.host = url.host();
    // Drops the leading slash: "/main" gives "main". "/a/b" gives "a/b", which the name check
    // refuses for its slash, and an empty path gives an empty name, refused too.
    address.hall = url.path().mid(1);
    if (!url.path().startsWith(u'/') || !isHallName(address.hall))
        return refuse(QStringLiteral("the hall name after the broker address must be 1 to 64 letters, "
                                     "digits, '-' or '_': %1").arg(text));
    return address;
}
