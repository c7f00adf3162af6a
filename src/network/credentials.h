// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

// The user name and password the broker asks for. They come from the
// environment (TARVELON_MQTT_USER, TARVELON_MQTT_PASSWORD) or from a file that
// only its owner can read, never from the command line.
struct Credentials
{
    QString user;
    QString password;

    bool isEmpty() const { return user.isEmpty(); }

    // From `file` when one is given, else from the environment (which may hold
    // none: an anonymous connection). nullopt with the reason in `error`.
    static std::optional<Credentials> load(const QString &file, QString *error);
    // The file's text: "user=NAME" and "password=SECRET" lines, blanks around
    // '=' and at the ends of a line ignored (so a password cannot begin or end
    // with one); blank lines and lines starting with '#' are skipped.
    static std::optional<Credentials> parse(const QByteArray &text, QString *error);
};
