// SPDX-License-Identifier: GPL-3.0-or-later
#include "parsereference.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

// Reads a text as a 16-bit number of seconds, working on digit strings rather than floating point
// so that rounding is exact. ReferenceSeconds drops the blanks, then sends "&H" and "&O" texts to
// radix and all others to decimal. There scan splits the text into digits and a power of ten,
// roundedMagnitude handles negative powers, and fits makes the last range check. Reading stops at
// the first character that does not belong; a text with no digits gives 0, and nullopt means out
// of range.
constexpr long long Saturated = 1'000'000'000'000'000'000LL; // exponents beyond any text length
constexpr std::size_t MaxWholeDigits = 5;                    // 32768 has five

bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n';
}

bool isDecimal(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool inBase(char16_t c, int base)
{
    if (base == 8)
        return c >= u'0' && c <= u'7';
    return isDecimal(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

std::optional<short> fits(long long value)
{
    if (value < -32768 || value > 32767)
        return std::nullopt;
    return static_cast<short>(value);
}

std::string stripZeros(std::string digits)
{
    const std::size_t first = digits.find_first_not_of('0');
    return first == std::string::npos ? std::string() : digits.substr(first);
}

// "&H..." or "&O...": the run of the base's digits, through strtol.
std::optional<short> radix(std::u16string_view rest, int base)
{
    std::string digits;
    for (char16_t c : rest) {
        if (!inBase(c, base))
            break;
        digits.push_back(static_cast<char>(c));
    }
    digits = stripZeros(digits);
    if (digits.size() > 6) // more than 0x7FFF or 077777 can hold
        return std::nullopt;
    return fits(digits.empty() ? 0 : std::strtol(digits.c_str(), nullptr, base));
}

struct Number
{
    bool negative = false;
    std::string digits;   // every mantissa digit, point dropped, no leading zeros
    long long power = 0;  // value = digits * 10^power
};

// Takes the index just past the exponent mark and moves it on past the sign and digits. Once
// saturated the value stays there, so a long run of digits cannot overflow; no digits gives 0.
long long saturatedExponent(std::u16string_view text, std::size_t &at)
{
    bool minus = false;
    if (at < text.size() && (text[at] == u'+' || text[at] == u'-'))
        minus = text[at++] == u'-';
    long long value = 0;
    for (; at < text.size() && isDecimal(text[at]); ++at)
        value = value >= Saturated / 10 ? Saturated : value * 10 + (text[at] - u'0');
    return minus ? -value : value;
}

// "12.50" gives digits "1250" and power -2; "1.5e1" gives "15" and power 0.
Number scan(std::u16string_view text)
{
    Number n;
    std::size_t at = 0;
    if (at < text.size() && (text[at] == u'+' || text[at] == u'-'))
        n.negative = text[at++] == u'-';
    std::string whole;
    std::string fraction;
    for (; at < text.size() && isDecimal(text[at]); ++at)
        whole.push_back(static_cast<char>(text[at]));
    if (at < text.size() && text[at] == u'.') {
        for (++at; at < text.size() && isDecimal(text[at]); ++at)
            fraction.push_back(static_cast<char>(text[at]));
    }
    long long exponent = 0;
    const std::u16string_view marks = u"EeDd";
    if (at < text.size() && marks.find(text[at]) != std::u16string_view::npos)
        exponent = saturatedExponent(text, ++at);
    n.digits = stripZeros(whole + fraction);
    n.power = exponent - static_cast<long long>(fraction.size());
    return n;
}

// Rounds digits * 10^power, power < 0, half to even, by comparing the dropped
// tail with the text "5" followed by zeros.
std::optional<long long> roundedMagnitude(const std::string &digits, long long power)
{
    const auto dropped = static_cast<std::size_t>(std::min<long long>(-power, Saturated));
    // Also keeps a huge negative exponent from asking for a huge run of zeros below.
    if (dropped > digits.size() + 1)
        return 0; // below a tenth of the lowest kept place: rounds to 0
    const std::size_t keep = dropped >= digits.size() ? 0 : digits.size() - dropped;
    const std::string kept = digits.substr(0, keep);
    std::string tail = digits.substr(keep);
    // Pads the tail to the length of half, so that comparing text compares values: "9" with power
    // -2 gives tail "09" against "50", hence 0.
    tail.insert(0, dropped - tail.size(), '0');
    if (kept.size() > MaxWholeDigits)
        return std::nullopt;
    long long magnitude = kept.empty() ? 0 : std::stoll(kept);
    const std::string half = "5" + std::string(tail.size() - 1, '0');
    const int order = tail.compare(half);
    // A tie goes to the even neighbour: 2.5 stays 2, 3.5 becomes 4.
    if (order > 0 || (order == 0 && magnitude % 2 == 1))
        ++magnitude;
    return magnitude;
}

std::optional<short> decimal(std::u16string_view text)
{
    const Number n = scan(text);
    // Must come before the size checks, or "0e9" would count as too long instead of 0.
    if (n.digits.empty())
        return 0;
    long long magnitude = 0;
    if (n.power >= 0) {
        // Checked before the zeros are appended, which bounds both the string and stoll: "1e5"
        // needs six digits and is refused.
        if (n.digits.size() + static_cast<unsigned long long>(n.power) > MaxWholeDigits)
            return std::nullopt;
        magnitude = std::stoll(n.digits + std::string(static_cast<std::size_t>(n.power), '0'));
    } else {
        const std::optional<long long> rounded = roundedMagnitude(n.digits, n.power);
        if (!rounded)
            return std::nullopt;
        magnitude = *rounded;
    }
    // The sign goes on after rounding, so "-32768.5" ties to -32768 and fits, while "32767.5" ties
    // to 32768 and does not.
    return fits(n.negative ? -magnitude : magnitude);
}

} // namespace

std::optional<short> ReferenceSeconds(std::u16string_view text)
{
    std::u16string packed(text);
    // Blanks go wherever they stand, so "1 2" reads as 12 and "& H1F" as 31.
    packed.erase(std::remove_if(packed.begin(), packed.end(), isBlank), packed.end());
    const std::u16string_view s = packed;
    if (s.size() >= 2 && s[0] == u'&') {
        if (s[1] == u'H' || s[1] == u'h')
            return radix(s.substr(2), 16);
        if (s[1] == u'O' || s[1] == u'o')
            return radix(s.substr(2), 8);
    }
    return decimal(s);
}
