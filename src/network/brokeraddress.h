// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

// Where a hall's messages are: mqtt[s]://host[:port]/HALL.
struct BrokerAddress
{
    bool tls = false;
    QString host;
    quint16 port = 0;
    QString hall;

    // The topic under the hall's prefix: tarvelon/HALL/NAME.
    QByteArray topic(const char *name) const;
    // The address as given, without anything secret (there is nothing secret in it).
    QString toString() const;

    // The address in `text`, or nullopt with the reason in `error`.
    static std::optional<BrokerAddress> parse(const QString &text, QString *error);
};
