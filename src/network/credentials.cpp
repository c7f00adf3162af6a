// SPDX-License-Identifier: GPL-3.0-or-later
#include "network/credentials.h"

#include "network/privatefile.h"

#include <QByteArrayList>

// Any unknown or surplus line refuses the whole text, so a misspelt key is reported rather than
// ignored.
std::optional<Credentials> Credentials::parse(const QByteArray &text, QString *error)
{
    Credentials found;
    bool hasPassword = false;
    for (QByteArray line : text.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.trimmed().startsWith('#'))
            continue;
        // The first '=' divides the line, so "password=a=b" gives the password "a=b". Without one,
        // eq is -1 and the tests for eq > 0 lead to the refusal.
        const qsizetype eq = line.indexOf('=');
        const QByteArray key = line.left(eq).trimmed();
        // Blanks around '=' are layout, as in "password = secret".
        const QString value = QString::fromUtf8(line.mid(eq + 1)).trimmed();
        if (eq > 0 && key == "user" && found.user.isEmpty())
            found.user = value;
        else if (eq > 0 && key == "password" && !hasPassword) {
            // An empty password counts as given, so a flag, not the value, records that the line
            // was seen.
            found.password = value;
            hasPassword = true;
        } else {
            *error = QStringLiteral("the credentials file holds a line other than one user= and one password=");
            return std::nullopt;
        }
    }
    if (found.user.isEmpty() || !hasPassword) {
        *error = QStringLiteral("the credentials file needs a user= line and a password= line");
        return std::nullopt;
    }
    return found;
}

// A named file decides alone: if it cannot be read or parsed, the environment is not tried
// instead.
std::optional<Credentials> Credentials::load(const QString &file, QString *error)
{
    if (!file.isEmpty()) {
        const std::optional<QByteArray> text = readPrivateFile(file, QStringLiteral("credentials file"), error);
        if (!text)
            return std::nullopt;
        return parse(*text, error);
    }
    Credentials fromEnvironment;
    fromEnvironment.user = qEnvironmentVariable("TARVELON_MQTT_USER");
    fromEnvironment.password = qEnvironmentVariable("TARVELON_MQTT_PASSWORD");
    // A password alone would pass for an anonymous connection, since isEmpty() looks at the user.
    // A user without a password is let through, and neither gives empty credentials.
    if (fromEnvironment.user.isEmpty() && !fromEnvironment.password.isEmpty()) {
        *error = QStringLiteral("TARVELON_MQTT_PASSWORD is set but TARVELON_MQTT_USER is not");
        return std::nullopt;
    }
    return fromEnvironment;
}
