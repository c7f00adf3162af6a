// SPDX-License-Identifier: GPL-3.0-or-later
// How a configured time is read from the panel's text.
#include "engine/parseseconds.h"

#include <QTest>

// Two tables split the results of ParseSeconds: text that gives a number, and text whose number
// doesn't fit a qint16. Text with nothing to read belongs to the first and gives 0.
class TestParseSeconds : public QObject
{
    Q_OBJECT
private slots:
    void reads_data();
    void reads();
    void flagsOutOfRange_data();
    void flagsOutOfRange();
};

void TestParseSeconds::reads_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");

    QTest::newRow("plain") << "45" << 45;
    QTest::newRow("blank before") << "  45" << 45;
    QTest::newRow("blank after") << "45  " << 45;
    // Blanks are skipped wherever they stand, even between digits, so this is 45 and not 4.
    QTest::newRow("blank between digits") << "4 5" << 45;
    QTest::newRow("tab and line feed inside") << "4\t\n5" << 45;
    QTest::newRow("blank and letter after") << "45 a" << 45;
    QTest::newRow("letters after") << "45abc" << 45;
    QTest::newRow("minus") << "-5" << -5;
    QTest::newRow("minus blank digits") << "- 5" << -5;
    QTest::newRow("plus") << "+7" << 7;
    // Exact halves go to the even neighbour: 12.5 gives 12 and 13.5 gives 14.
    QTest::newRow("half down to even") << "12.5" << 12;
    QTest::newRow("half up to even") << "13.5" << 14;
    QTest::newRow("2.5 to even") << "2.5" << 2;
    QTest::newRow("-2.5 to even") << "-2.5" << -2;
    QTest::newRow("-3.5 to even") << "-3.5" << -4;
    QTest::newRow("above half") << "12.51" << 13;
    // A double can't tell this from 12.5 and would give 12, so the digits past the half have to be
    // looked at themselves.
    QTest::newRow("just above half, many digits") << "12.500000000000000000001" << 13;
    QTest::newRow("below half") << "12.49999" << 12;
    QTest::newRow("leading point") << ".6" << 1;
    QTest::newRow("half of zero") << "0.5" << 0;
    QTest::newRow("tiny") << "0.04" << 0;
    QTest::newRow("second point stops") << "1.2.3" << 1;
    QTest::newRow("exponent e") << "1e2" << 100;
    QTest::newRow("exponent E plus") << "1E+2" << 100;
    QTest::newRow("exponent d") << "1d2" << 100;
    QTest::newRow("exponent D minus") << "1500D-2" << 15;
    // The exponent is applied before rounding: 125e-1 is 12.5, which goes to the even 12.
    QTest::newRow("exponent rounds half even") << "125e-1" << 12;
    QTest::newRow("exponent without digits") << "7e" << 7;
    QTest::newRow("exponent sign only") << "7e-" << 7;
    // Far too small to matter, and so 0, not out of range.
    QTest::newRow("huge negative exponent") << "5e-99999999" << 0;
    QTest::newRow("leading zeros") << "000120" << 120;
    QTest::newRow("hex") << "&H1F" << 31;
    QTest::newRow("hex lower case") << "&hff" << 255;
    // Reading stops at the first character that isn't a digit of the base and keeps what came
    // before it, here the 1.
    QTest::newRow("hex stops at non digit") << "&H1G" << 1;
    QTest::newRow("octal") << "&O17" << 15;
    QTest::newRow("octal stops at 8") << "&O18" << 1;
    QTest::newRow("ampersand alone") << "&" << 0;
    QTest::newRow("hex prefix only") << "&H" << 0;
    QTest::newRow("letters") << "abc" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("only blanks") << "   " << 0;
    QTest::newRow("sign only") << "-" << 0;
    QTest::newRow("point only") << "." << 0;
    QTest::newRow("largest") << "32767" << 32767;
    QTest::newRow("smallest") << "-32768" << -32768;
    // The range is checked after rounding, so a value slightly past the limit still fits if it
    // rounds back to it.
    QTest::newRow("rounds into range") << "32767.4" << 32767;
    QTest::newRow("negative half to even into range") << "-32768.5" << -32768;
    // This character is a decimal digit in Unicode, but only ASCII digits count, so reading ends
    // after the 4.
    QTest::newRow("non-ASCII digit stops") << QString::fromUtf8("4\u0665") << 4;
}

void TestParseSeconds::reads()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    const std::optional<qint16> value = ParseSeconds(text);
    // Leaves the test before an empty result is dereferenced below, and names the text that
    // failed.
    QVERIFY2(value.has_value(), qPrintable(text));
    QCOMPARE(int(*value), expected);
}

void TestParseSeconds::flagsOutOfRange_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("one above") << "32768";
    QTest::newRow("one below") << "-32769";
    // Halfway between 32767 and 32768, it rounds to the even 32768, one too many.
    QTest::newRow("rounds out of range") << "32767.5";
    QTest::newRow("forty thousand") << "40000";
    QTest::newRow("huge exponent") << "1e999999999";
    QTest::newRow("many digits") << "123456789012345678901234567890";
    // This is 32768 and must be flagged, not wrapped round to -32768 as a 16-bit pattern. The
    // octal row below is the same number.
    QTest::newRow("hex too big") << "&H8000";
    QTest::newRow("hex very long") << "&HFFFFFFFFFFFFFFFFFFFF";
    QTest::newRow("octal too big") << "&O100000";
}

void TestParseSeconds::flagsOutOfRange()
{
    QFETCH(QString, text);
    // Needs the empty optional, since 0 is a proper result for other texts.
    QCOMPARE(ParseSeconds(text), std::nullopt);
}

// Creates no application object, as reading text needs none.
QTEST_APPLESS_MAIN(TestParseSeconds)
#include "tst_parseseconds.moc"
