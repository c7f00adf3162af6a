// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "network/brokeraddress.h"
#include "network/credentials.h"
#include "engine/visiblescoreboard.h"

#include <optional>

class QCommandLineParser;

// The command-line options of the broker link: --broker (lead a hall),
// --follow (show a hall's scoreboard), --sound, --side, --mqtt-credentials, --mqtt-ca.
// Without them no link is made.
struct NetworkOptions
{
    enum class Role : quint8 { None, Leader, Follower };

    Role role = Role::None;
    BrokerAddress address;
    Credentials credentials;
    QString caFile;
    bool sound = false; // a follower plays the leader's sounds
    // A follower that shows one side's clock of a match (None: both).
    VisibleScoreboard::Match::Side side = VisibleScoreboard::Match::Side::None;

    static void declare(QCommandLineParser &parser);
    // The options as given, or nullopt with a one-line reason in `error`.
    static std::optional<NetworkOptions> read(const QCommandLineParser &parser, QString *error);
};
