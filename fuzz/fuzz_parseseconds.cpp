// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: ParseSeconds must read every text exactly as the
// reference model does, and must never crash, hang or touch memory it does
// not own (the target is built with AddressSanitizer and UBSan).
//
// Input: bytes read as Latin-1 text, or, after the marker FF FE, as UTF-16LE
// code units so that any character, surrogates included, can reach the parser.
#include "engine/parseseconds.h"
#include "parsereference.h"

#include <QString>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::u16string decode(const uint8_t *data, size_t size)
{
    std::u16string text;
    if (size >= 2 && data[0] == 0xFF && data[1] == 0xFE) {
        for (size_t i = 2; i + 1 < size; i += 2)
            text.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
    } else {
        for (size_t i = 0; i < size; ++i)
            text.push_back(static_cast<char16_t>(data[i]));
    }
    return text;
}

std::string show(std::optional<short> value)
{
    return value ? std::to_string(*value) : std::string("out of range");
}

[[noreturn]] void fail(const char *what, const std::u16string &text, std::optional<short> got,
                       std::optional<short> expected)
{
    // Long texts are cut in the message; the input file holds all of it.
    const QString shown = QString::fromStdU16String(text.substr(0, 120));
    std::fprintf(stderr, "%s for \"%s\"%s (%zu characters): got %s, expected %s\n", what,
                 shown.toUtf8().constData(), text.size() > 120 ? "..." : "", text.size(),
                 show(got).c_str(), show(expected).c_str());
    std::abort();
}

// Checks the reference model itself against the C library's conversion where
// a long double is exact enough: short ASCII texts whose value is not within
// a hair of a half. Texts strtold would read another way (hex floats, inf,
// nan, the &H/&O forms) are left out.
void crossCheckReference(const std::u16string &text, std::optional<short> reference)
{
    std::string ascii;
    for (char16_t c : text) {
        if (c == u' ' || c == u'\t' || c == u'\n')
            continue;
        if (c == 0 || c > 0x7F || ascii.size() > 40)
            return;
        ascii.push_back(static_cast<char>(c));
    }
    const std::size_t start = !ascii.empty() && (ascii[0] == '+' || ascii[0] == '-') ? 1 : 0;
    if (start >= ascii.size() || !(std::isdigit(static_cast<unsigned char>(ascii[start])) || ascii[start] == '.'))
        return;
    if (ascii.compare(start, 2, "0x") == 0 || ascii.compare(start, 2, "0X") == 0)
        return;
    const std::size_t mark = ascii.find_first_of("dD");
    if (mark != std::string::npos)
        ascii[mark] = 'e';
    const long double value = std::strtold(ascii.c_str(), nullptr);
    if (std::fabs(value) > 32769.0L) {
        if (reference)
            fail("reference disagrees with strtold", text, reference, std::nullopt);
        return;
    }
    const long double fraction = value - std::floor(value);
    if (std::fabs(fraction - 0.5L) < 1e-9L || std::fabs(value) > 32767.0L)
        return;
    const auto rounded = static_cast<short>(std::llround(value));
    if (reference != rounded)
        fail("reference disagrees with strtold", text, reference, rounded);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::u16string text = decode(data, size);
    // Built code unit for code unit: QString's UTF-16 decoder would drop a BOM.
    const QString qtext(reinterpret_cast<const QChar *>(text.data()), qsizetype(text.size()));
    const std::optional<qint16> got = ParseSeconds(qtext);
    const std::optional<short> expected = ReferenceSeconds(text);
    if (got != expected)
        fail("ParseSeconds differs from the reference", text, got, expected);
    crossCheckReference(text, expected);
    return 0;
}
