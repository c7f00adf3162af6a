// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QLatin1StringView>
#include <QList>
#include <QPair>

// The files of the remote pages, compiled in, and the one reader of what a
// browser asks for: a path of the table exactly, never a query.
namespace RemotePages {

struct File
{
    QLatin1StringView path;     // as requested, e.g. "/view"
    QLatin1StringView resource; // in the program's resources
    QLatin1StringView type;     // the Content-Type
};

// The file served for a request's path and query, or nullptr.
const File *find(QByteArrayView path, QByteArrayView query);

// What every answer carries: a strict Content-Security-Policy (scripts only
// from this server, none inline), no Referer, no caching, no framing.
QList<QPair<QByteArray, QByteArray>> securityHeaders();

} // namespace RemotePages
