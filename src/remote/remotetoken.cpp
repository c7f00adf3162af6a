// SPDX-License-Identifier: GPL-3.0-or-later
#include "remote/remotetoken.h"

#include "network/privatefile.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

#include <algorithm>

namespace {

// Makes, reads, judges and compares the tokens of the remote pages. RemoteOptions takes the
// operator's from make() or fromFile(), which accepts only what isStrong() does; viewToken()
// derives the audience's from it one way. 24 bytes are 192 bits, so at 6 bits a character they
// give exactly 32 characters and no padding.
constexpr int TokenBytes = 24;
constexpr qsizetype LongestToken = 64; // a token is one word of a WebSocket message

bool isUrlSafe(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

} // namespace

namespace RemoteToken {

QByteArray make()
{
    QByteArray bytes(TokenBytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

bool isStrong(QByteArrayView token)
{
    if (token.size() > LongestToken || !std::all_of(token.begin(), token.end(), isUrlSafe))
        return false;
    const bool hex = std::all_of(token.begin(), token.end(), isHex);
    // A hexadecimal digit carries 4 bits, so 128 bits take 32; a URL-safe character carries 6, so
    // 22 give 132 where 21 give only 126. A token of 24 characters that are all hexadecimal digits
    // has at most 96 bits and is refused.
    return token.size() >= (hex ? 32 : 22);
}

std::optional<QByteArray> fromFile(const QString &path, QString *error)
{
    const std::optional<QByteArray> text = readPrivateFile(path, QStringLiteral("token file"), error);
    if (!text)
        return std::nullopt;
    const qsizetype end = text->indexOf('\n');
    // Without a newline the whole file is the token. Trimming also removes the '\r' of a CRLF line
    // end, which isUrlSafe() would reject.
    const QByteArray token = (end < 0 ? *text : text->left(end)).trimmed();
    if (!isStrong(token)) {
        *error = QStringLiteral("the token file %1 must start with a token of at least 128 bits: 22 to 64 "
                                "characters of A-Z, a-z, 0-9, - and _ (32 if only hexadecimal digits)")
                     .arg(path);
        return std::nullopt;
    }
    return token;
}

bool matches(QByteArrayView given, QByteArrayView expected)
{
    // Every byte of the expected token is looked at, whatever was given.
    unsigned difference = given.size() == expected.size() ? 0U : 1U;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        // A shorter `given` is filled up with zeros to stay in bounds; the difference in length is
        // already recorded, so the filling cannot make it match.
        const char g = i < given.size() ? given[i] : '\0';
        difference |= unsigned(quint8(g) ^ quint8(expected[i]));
    }
    // An empty expected token matches nothing, not even an empty `given`.
    return difference == 0 && !expected.isEmpty();
}

QByteArray viewToken(QByteArrayView token)
{
    // The first argument is the message and the second the key. Changing the message changes every
    // audience's address, even with the same token file.
    const QByteArray mac = QMessageAuthenticationCode::hash("tarvelon view page", token.toByteArray(),
                                                            QCryptographicHash::Sha256);
    return mac.left(TokenBytes).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

} // namespace RemoteToken
