// SPDX-License-Identifier: GPL-3.0-or-later
#include "wavlength.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>

namespace {

struct Chunk
{
    QByteArray id;
    quint32 size = 0;
    qint64 start = 0; // of its contents
};

std::optional<Chunk> readChunkHeader(QFile &file)
{
    const QByteArray header = file.read(8);
    if (header.size() != 8)
        return std::nullopt;
    return Chunk{header.left(4), qFromLittleEndian<quint32>(header.constData() + 4), file.pos()};
}

// The bytes a second from a "fmt " chunk; 0 when it gives none.
quint32 byteRate(QFile &file, const Chunk &format)
{
    const QByteArray fields = file.read(12); // format, channels, sample rate, byte rate
    return format.size >= 12 && fields.size() == 12 ? qFromLittleEndian<quint32>(fields.constData() + 8) : 0;
}

} // namespace

std::optional<std::chrono::milliseconds> wavLength(const QByteArray &path)
{
    QFile file(QFile::decodeName(path));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray riff = file.read(12);
    if (riff.size() != 12 || !riff.startsWith("RIFF") || riff.mid(8, 4) != "WAVE")
        return std::nullopt;
    quint32 rate = 0;
    while (const std::optional<Chunk> chunk = readChunkHeader(file)) {
        if (chunk->id == "fmt ") {
            rate = byteRate(file, *chunk);
        } else if (chunk->id == "data") {
            if (rate == 0)
                return std::nullopt;
            // A writer that streamed the file may leave the size too large.
            const qint64 bytes = std::min<qint64>(chunk->size, file.size() - chunk->start);
            return std::chrono::milliseconds{bytes * 1000 / rate};
        }
        // Chunks are padded to an even size.
        if (!file.seek(chunk->start + chunk->size + (chunk->size & 1)))
            return std::nullopt;
    }
    return std::nullopt;
}
