// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/command.h"
#include "engine/visiblescoreboard.h"

#include <QByteArray>
#include <QByteArrayView>

#include <variant>

// The messages of a hall on the broker, and the one strict, bounded reader of
// everything that arrives: a payload that is not exactly what this program
// sends (or, for commands, one of the five words) is refused as a whole.
namespace Payload {

// The topics under tarvelon/HALL/.
enum class Topic : quint8 { Scoreboard, Sound, Status, Command };

// The scoreboard document's version; a reader refuses any other.
// 2: the emergency stop, as "emergency"; the session's end count and the
// clock, as "session". 3: the commands offered, as "offered", and what runs
// and comes next in the operator's words, as "words". 4: a match's two
// clocks, as "match" (null when no match runs).
inline constexpr int Version = 4;
// No message of a hall is longer; a longer one is refused unread.
inline constexpr qsizetype MaxDocument = 1024;
inline constexpr qsizetype MaxCommand = 64;

// A sound the leader started, and the leader's monotonic clock then, in ms.
struct Sound
{
    SoundSignal signal = SoundSignal::BeepOnce;
    qint64 leaderMs = 0;
    bool operator==(const Sound &) const = default;
};

// The leader's presence, as its retained status (online) or last will (offline).
struct Status
{
    bool online = false;
    bool operator==(const Status &) const = default;
};

// A scoreboard document of another version than this program's: a leader
// newer (or older) than this screen, whose document it must not guess at.
struct OtherVersion
{
    qint64 version = 0;
    bool operator==(const OtherVersion &) const = default;
};

// The commands an operator may give now, the footer's five and the emergency
// stop; the document names them by their command words.
struct Offer
{
    quint8 bits = 0;
    void add(::Command command);
    bool has(::Command command) const;
    bool operator==(const Offer &) const = default;
};

// What a payload held; std::monostate when it was refused. A command is one of
// the five footer commands or the emergency stop (never the cog or the close image).
using Received = std::variant<std::monostate, VisibleScoreboard, Sound, Status, ::Command, OtherVersion>;

Received parse(Topic topic, QByteArrayView payload);
// As above; a scoreboard's offered commands go to `offered`.
Received parse(Topic topic, QByteArrayView payload, Offer *offered);

QByteArray encode(const VisibleScoreboard &shown, Offer offered = {});
QByteArray encode(const Sound &sound);
QByteArray encode(Status status);

// The topic name under the hall's prefix, e.g. "scoreboard".
const char *nameOf(Topic topic);

} // namespace Payload
