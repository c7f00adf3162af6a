// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The log's words for what libmosquitto reports by number: its own words where
// they say something, ours where they do not ("Unknown error.").
namespace LinkWords {

// Why a connection failed or was lost; `savedErrno` is errno just after the call.
QString failure(int rc, int savedErrno);
// Why the broker refused the connection (an MQTT v5 reason code).
QString refusal(int reasonCode);

} // namespace LinkWords
