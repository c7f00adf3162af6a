// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QString>

#include <optional>

class QCommandLineParser;

// The command-line options of the remote pages: --remote PORT, --remote-bind,
// --remote-token-file, --remote-view-open, --remote-cert and --remote-key.
// Without --remote no socket is opened.
struct RemoteOptions
{
    bool enabled = false;
    quint16 port = 0;
    QHostAddress bind = QHostAddress(QHostAddress::Any);
    QByteArray token;        // the operator's secret, read or made at start
    bool viewOpen = false;   // the view page needs no token
    QString certFile;        // with keyFile: HTTPS and WSS instead of plain HTTP
    QString keyFile;

    static void declare(QCommandLineParser &parser);
    // The options as given, or nullopt with a one-line reason in `error`.
    static std::optional<RemoteOptions> read(const QCommandLineParser &parser, QString *error);
};
