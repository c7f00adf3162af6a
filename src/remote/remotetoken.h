// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// The operator's secret: whoever holds it may give the commands the footer
// offers. It travels after the '#' of the page's address, so no request line
// or Referer carries it, and the page hands it over on the WebSocket.
namespace RemoteToken {

// A new token of 192 random bits, as 32 URL-safe characters.
QByteArray make();
// Whether `token` may be used: URL-safe characters only, and at least 128
// bits of them (22 such characters, or 32 hexadecimal digits).
bool isStrong(QByteArrayView token);
// The first line of a file only its owner can read; refused when it is weak.
std::optional<QByteArray> fromFile(const QString &path, QString *error);
// Whether `given` is `expected`, in a time that does not depend on where they differ.
bool matches(QByteArrayView given, QByteArrayView expected);
// The audience's page's token: made from the operator's, so a restart with the
// same token file keeps it, and telling nothing of it.
QByteArray viewToken(QByteArrayView token);

} // namespace RemoteToken
