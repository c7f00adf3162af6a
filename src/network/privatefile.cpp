// SPDX-License-Identifier: GPL-3.0-or-later
#include "network/privatefile.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file of secrets is never large; a bigger one is not one.
constexpr qint64 MaxFileSize = 4096;

} // namespace

std::optional<QByteArray> readPrivateFile(const QString &path, const QString &what, QString *error)
{
    // Opened without blocking: a FIFO would otherwise hold the start until
    // someone writes to it.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        *error = QStringLiteral("cannot open the %1 %2: %3").arg(what, path, qt_error_string(errno));
        return std::nullopt;
    }
    QFile file;
    file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > MaxFileSize) {
        *error = QStringLiteral("the %1 %2 is not a small regular file").arg(what, path);
        return std::nullopt;
    }
    if (info.st_uid != ::geteuid() || (info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        *error = QStringLiteral("the %1 %2 must belong to you and be readable by you "
                                "alone (chmod 600)").arg(what, path);
        return std::nullopt;
    }
    return file.read(MaxFileSize);
}
