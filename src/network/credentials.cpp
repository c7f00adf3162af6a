// SPDX-License-Identifier: GPL-3.0-or-later
#include "network/credentials.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A credentials file is never large; a bigger one is not one.
constexpr qint64 MaxFileSize = 4096;

// Reads the file only if it is a regular file of ours that nobody else can read
// or write; checked on the opened file, so it cannot be swapped in between.
// Opened without blocking: a FIFO would otherwise hold the start until someone
// writes to it.
std::optional<QByteArray> readPrivateFile(const QString &path, QString *error)
{
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        *error = QStringLiteral("cannot open the credentials file %1: %2").arg(path, qt_error_string(errno));
        return std::nullopt;
    }
    QFile file;
    file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > MaxFileSize) {
        *error = QStringLiteral("the credentials file %1 is not a small regular file").arg(path);
        return std::nullopt;
    }
    if (info.st_uid != ::geteuid() || (info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        *error = QStringLiteral("the credentials file %1 must belong to you and be readable by you "
                                "alone (chmod 600)").arg(path);
        return std::nullopt;
    }
    return file.read(MaxFileSize);
}

} // namespace

std::optional<Credentials> Credentials::parse(const QByteArray &text, QString *error)
{
    Credentials found;
    bool hasPassword = false;
    for (QByteArray line : text.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.trimmed().startsWith('#'))
            continue;
        const qsizetype eq = line.indexOf('=');
        const QByteArray key = line.left(eq).trimmed();
        // Blanks around '=' are layout, as in "password = secret".
        const QString value = QString::fromUtf8(line.mid(eq + 1)).trimmed();
        if (eq > 0 && key == "user" && found.user.isEmpty())
            found.user = value;
        else if (eq > 0 && key == "password" && !hasPassword) {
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

std::optional<Credentials> Credentials::load(const QString &file, QString *error)
{
    if (!file.isEmpty()) {
        const std::optional<QByteArray> text = readPrivateFile(file, error);
        if (!text)
            return std::nullopt;
        return parse(*text, error);
    }
    Credentials fromEnvironment;
    fromEnvironment.user = qEnvironmentVariable("TARVELON_MQTT_USER");
    fromEnvironment.password = qEnvironmentVariable("TARVELON_MQTT_PASSWORD");
    if (fromEnvironment.user.isEmpty() && !fromEnvironment.password.isEmpty()) {
        *error = QStringLiteral("TARVELON_MQTT_PASSWORD is set but TARVELON_MQTT_USER is not");
        return std::nullopt;
    }
    return fromEnvironment;
}
