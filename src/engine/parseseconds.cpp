// SPDX-License-Identifier: GPL-3.0-or-later
#include "parseseconds.h"

#include <QRegularExpression>
#include <QString>

#include <limits>

namespace {

constexpr int MaxWholeDigits = 5; // 32768 has five digits
// Exponents are capped far beyond any text's length, so the cap never changes
// where the point lands relative to the digits (a megabyte of digits needs an
// exponent of a million to be brought back into range).
constexpr qint64 ExponentCap = qint64(1) << 53;
constexpr qint64 Min16 = std::numeric_limits<qint16>::min();
constexpr qint64 Max16 = std::numeric_limits<qint16>::max();

QString withoutBlanks(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c != u' ' && c != u'\t' && c != u'\n')
            out.append(c);
    }
    return out;
}

std::optional<qint16> inRange(qint64 value)
{
    if (value < Min16 || value > Max16)
        return std::nullopt;
    return qint16(value);
}

int digitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

bool hasNonZeroDigit(QStringView digits)
{
    for (QChar c : digits) {
        if (c != u'0')
            return true;
    }
    return false;
}

// "&H1F" or "&O17": digits of the base until the first other character.
std::optional<qint16> parseRadix(QStringView digits, int base)
{
    qint64 value = 0;
    for (QChar c : digits) {
        const int d = digitValue(c);
        if (d < 0 || d >= base)
            break;
        value = value * base + d;
        if (value > Max16)
            return std::nullopt;
    }
    return inRange(value);
}

struct Decimal
{
    bool negative = false;
    QString digits;    // mantissa digits with the point removed
    qint64 pointAt = 0; // digits before the decimal point, after the exponent
};

Decimal scanDecimal(const QString &s)
{
    Decimal d;
    qsizetype i = 0;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
        d.negative = s[i++] == u'-';
    bool point = false;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c >= u'0' && c <= u'9') {
            d.digits.append(c);
            d.pointAt += point ? 0 : 1;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (i < s.size() && QStringLiteral("EeDd").contains(s[i])) {
        ++i;
        bool expNegative = false;
        if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
            expNegative = s[i++] == u'-';
        qint64 exponent = 0;
        for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i)
            exponent = std::min<qint64>(exponent * 10 + digitValue(s[i]), ExponentCap);
        d.pointAt += expNegative ? -exponent : exponent;
    }
    return d;
}

// Rounds the scanned number half to even, exactly, on its decimal digits.
std::optional<qint16> roundDecimal(Decimal d)
{
    qsizetype firstNonZero = 0;
    while (firstNonZero < d.digits.size() && d.digits[firstNonZero] == u'0')
        ++firstNonZero;
    if (firstNonZero == d.digits.size())
        return qint16(0);
    d.digits.remove(0, firstNonZero);
    d.pointAt -= firstNonZero;
    if (d.pointAt > MaxWholeDigits)
        return std::nullopt;

    qint64 whole = 0;
    for (qint64 k = 0; k < d.pointAt; ++k)
        whole = whole * 10 + (k < d.digits.size() ? digitValue(d.digits[k]) : 0);

    const qint64 fracStart = std::max<qint64>(d.pointAt, 0);
    if (d.pointAt >= 0 && fracStart < d.digits.size()) {
        const int first = digitValue(d.digits[fracStart]);
        const bool restNonZero = hasNonZeroDigit(QStringView(d.digits).mid(fracStart + 1));
        if (first > 5 || (first == 5 && (restNonZero || whole % 2 == 1)))
            ++whole;
    }
    // A number below 0.1 (point before the first digit) rounds to 0.
    return inRange(d.negative ? -whole : whole);
}

} // namespace

std::optional<qint16> ParseSeconds(QStringView text)
{
    const QString s = withoutBlanks(text);
    if (s.size() >= 2 && s[0] == u'&') {
        const QChar kind = s[1].toUpper();
        if (kind == u'H')
            return parseRadix(QStringView(s).mid(2), 16);
        if (kind == u'O')
            return parseRadix(QStringView(s).mid(2), 8);
    }
    return roundDecimal(scanDecimal(s));
}

bool isWholeNumberText(QStringView text)
{
    static const QRegularExpression whole(
        QStringLiteral(R"(^[ \t\n]*(?:[+-]?[0-9]+|&[Hh][0-9A-Fa-f]+|&[Oo][0-7]+)[ \t\n]*$)"));
    return whole.match(text).hasMatch();
}
