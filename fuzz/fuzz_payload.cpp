// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: the reader of everything that arrives from the broker.
// It must never crash, hang or touch memory it does not own (the target is
// built with AddressSanitizer and UBSan), and what it accepts must be exactly
// what the program itself would send: encoding an accepted document gives
// back the same bytes (with the commands it offered), an accepted command is one of the six words, and a
// document of another version is a scoreboard's, and says so.
//
// Input: the first byte picks the topic (its value modulo 4), the rest is the payload.
#include "network/payload.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char *what, QByteArrayView payload)
{
    std::fprintf(stderr, "%s: %.*s\n", what, int(payload.size()), payload.data());
    std::abort();
}

bool isCommandWord(QByteArrayView payload)
{
    const QByteArray word = payload.toByteArray().trimmed().toLower();
    return word == "start" || word == "pause" || word == "next" || word == "finish" || word == "pickup"
        || word == "emergency";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const auto topic = Payload::Topic(data[0] % 4);
    const QByteArrayView payload(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    Payload::Offer offered;
    const Payload::Received got = Payload::parse(topic, payload, &offered);
    if (std::holds_alternative<std::monostate>(got))
        return 0;
    if (const auto *shown = std::get_if<VisibleScoreboard>(&got)) {
        if (Payload::encode(*shown, offered) != payload)
            fail("a scoreboard accepted in another form than the program writes", payload);
    } else if (const auto *sound = std::get_if<Payload::Sound>(&got)) {
        if (Payload::encode(*sound) != payload)
            fail("a sound accepted in another form than the program writes", payload);
    } else if (const auto *status = std::get_if<Payload::Status>(&got)) {
        if (Payload::encode(*status) != payload)
            fail("a status accepted in another form than the program writes", payload);
    } else if (const auto *other = std::get_if<Payload::OtherVersion>(&got)) {
        if (topic != Payload::Topic::Scoreboard || other->version == Payload::Version
            || !payload.startsWith("{") || !payload.endsWith("}"))
            fail("another version read from something that is no scoreboard of another version", payload);
    } else if (payload.size() > Payload::MaxCommand || !isCommandWord(payload)) {
        fail("a command accepted that is not one of the six words", payload);
    }
    if (topic == Payload::Topic::Command) {
        if (!std::holds_alternative<Command>(got))
            fail("a command payload read as something else", payload);
    } else if (std::holds_alternative<Command>(got)) {
        fail("a command read from another topic", payload);
    }
    return 0;
}
