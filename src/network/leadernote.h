// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMetaType>

// What a follower's screen says of its leader, over a grey count and dark
// lamps: nothing while it follows; that it waits, before the leader was first
// heard; that it has lost the leader (or the broker, or cannot read the leader).
enum class LeaderNote : quint8 { None, Waiting, Lost };
Q_DECLARE_METATYPE(LeaderNote)
