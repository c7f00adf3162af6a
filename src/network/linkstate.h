// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMetaType>
#include <QString>

// How a leader's link to the broker stands, for the operator's console.
struct LinkState
{
    enum class Kind : quint8 { Connecting, Connected, Retrying };
    Kind kind = Kind::Connecting;
    QString address; // mqtt[s]://host:port/HALL
    QString why;     // while retrying: the last thing that went wrong
    bool operator==(const LinkState &) const = default;
};
Q_DECLARE_METATYPE(LinkState)
