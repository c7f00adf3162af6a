// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: the readers of what reaches the remote pages' server
// from the network. They must never crash, hang or touch memory they do not
// own, and must accept only what they are meant to: a page only at a path of
// the table with no query, a WebSocket message only as one printable word of
// at most 64 bytes, a command only as one of the six words, an Origin only as
// exactly the scheme, host and port the request went to.
//
// Input: the first byte picks the reader (its value modulo 3), the rest is
// what arrived: a request target ("path?query"), a message, or "origin\nurl".
#include "remote/remotechecks.h"
#include "remote/remotepages.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char *what, QByteArrayView input)
{
    std::fprintf(stderr, "%s: %.*s\n", what, int(input.size()), input.data());
    std::abort();
}

void requestTarget(QByteArrayView input)
{
    const qsizetype mark = input.indexOf('?');
    const QByteArrayView path = mark < 0 ? input : input.first(mark);
    const QByteArray query = mark < 0 ? QByteArray() : input.sliced(mark).toByteArray();
    const RemotePages::File *file = RemotePages::find(path, query);
    if (file && (mark >= 0 || path != QByteArrayView(file->path.data(), file->path.size())))
        fail("a page served at a path not its own, or with a query", input);
}

void message(QByteArrayView input)
{
    const QString text = QString::fromUtf8(input);
    const std::optional<QByteArray> word = RemoteChecks::readWord(text);
    if (word) {
        if (word->size() > RemoteChecks::MaxMessage || *word != text.toUtf8())
            fail("a word read longer than 64 bytes or other than it arrived", input);
        for (char c : *word) {
            if (c <= ' ' || c > '~')
                fail("a word read with a blank or a byte that is not printable ASCII", input);
        }
    }
    const std::optional<Command> command = RemoteChecks::readCommand(text);
    if (command && (!word || word->toLower() != commandName(*command).toString().toLatin1()))
        fail("a command read from a message that is not its word", input);
    if (command && (*command == Command::Config || *command == Command::Quit))
        fail("the cog or the close image read from the network", input);
}

void origin(QByteArrayView input)
{
    const qsizetype mark = input.indexOf('\n');
    if (mark < 0)
        return;
    const QString from = QString::fromUtf8(input.first(mark));
    const QUrl requested = QUrl::fromEncoded(input.sliced(mark + 1).toByteArray());
    for (bool secure : {false, true}) {
        if (!RemoteChecks::sameOrigin(from, requested, secure))
            continue;
        const QUrl parsed(from);
        if (parsed.scheme() != (secure ? QLatin1String("https") : QLatin1String("http"))
            || parsed.host().compare(requested.host(), Qt::CaseInsensitive) != 0 || requested.host().isEmpty())
            fail("an origin accepted of another scheme or host", input);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArrayView input(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    switch (data[0] % 3) {
    case 0: requestTarget(input); break;
    case 1: message(input); break;
    default: origin(input); break;
    }
    return 0;
}
