// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// A small file of secrets, read only if it is a regular file of ours that
// nobody else can read or write; checked on the opened file, so it cannot be
// swapped in between. `what` names it in the one-line error, e.g.
// "credentials file".
std::optional<QByteArray> readPrivateFile(const QString &path, const QString &what, QString *error);
