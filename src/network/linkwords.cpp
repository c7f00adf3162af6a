// SPDX-License-Identifier: GPL-3.0-or-later
#include "network/linkwords.h"

#include <mosquitto.h>
#include <mqtt_protocol.h>

#include <cstring>

QString LinkWords::failure(int rc, int savedErrno)
{
    switch (rc) {
    case MOSQ_ERR_KEEPALIVE:
        return QStringLiteral("the broker did not answer in time (something accepts the connection but does "
                              "not speak MQTT, or the broker is hung)");
    case MOSQ_ERR_ERRNO:
        // The library's words here are errno's at the time it is asked, often "Success".
        return QString::fromLocal8Bit(std::strerror(savedErrno)) + u'.';
    default:
        break;
    }
    const QString words = QString::fromUtf8(mosquitto_strerror(rc));
    if (words == QLatin1String("Unknown error."))
        return QStringLiteral("libmosquitto error %1.").arg(rc);
    return words;
}

QString LinkWords::refusal(int reasonCode)
{
    switch (reasonCode) {
    case MQTT_RC_BAD_USERNAME_OR_PASSWORD:
    case MQTT_RC_NOT_AUTHORIZED:
        // As the broker says it under MQTT 3.1.1, which the README quotes.
        return QStringLiteral("not authorised (check the user name and the password, and that the broker's "
                              "password file holds them)");
    default:
        return QString::fromUtf8(mosquitto_reason_string(reasonCode));
    }
}
