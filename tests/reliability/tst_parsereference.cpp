// SPDX-License-Identifier: GPL-3.0-or-later
// ParseSeconds against the fuzzer's independent reference model, on texts the
// fuzzer cannot reach (its inputs stay below 4 KB): megabyte numbers whose
// exponent brings them back into range, and long digit runs next to a half.
#include "engine/parseseconds.h"
#include "parsereference.h"

#include <QRandomGenerator>
#include <QTest>

class TestParseReference : public QObject
{
    Q_OBJECT
private slots:
    void megabyteNumbers_data();
    void megabyteNumbers();
    void randomNumbersAgree();
};

namespace {

constexpr int Mega = 1'000'000;

QString zeros(int count)
{
    return QString(count, u'0');
}

std::optional<short> reference(const QString &text)
{
    return ReferenceSeconds(std::u16string_view(reinterpret_cast<const char16_t *>(text.utf16()),
                                                std::size_t(text.size())));
}

} // namespace

void TestParseReference::megabyteNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected"); // 99999: out of range

    QTest::newRow("1 and a million zeros, scaled back below a tenth")
        << "1" + zeros(Mega) + "e-1000005" << 0;
    QTest::newRow("1 and a million zeros, scaled back to 10")
        << "1" + zeros(Mega) + "e-999999" << 10;
    QTest::newRow("a million zeros after the point, scaled up to 1")
        << "0." + zeros(Mega) + "1e1000001" << 1;
    QTest::newRow("a million zeros after the point, scaled up past the range")
        << "0." + zeros(Mega) + "1e1000010" << 99999;
    QTest::newRow("a million digits, just above a half") << "2.5" + zeros(Mega) + "1" << 3;
    QTest::newRow("a million digits, exactly a half") << "2.5" + zeros(Mega) << 2;
    QTest::newRow("a million whole digits") << "1" + zeros(Mega) << 99999;
    QTest::newRow("a million blanks around a number") << QString(Mega, u' ') + "42" << 42;
}

void TestParseReference::megabyteNumbers()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    const std::optional<qint16> got = ParseSeconds(text);
    QCOMPARE(got.has_value() ? int(*got) : 99999, expected);
    QCOMPARE(reference(text), got);
}

void TestParseReference::randomNumbersAgree()
{
    // Texts built from the number grammar's own pieces, so most of them are
    // numbers and many lie near the range's edges and near halves.
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    const QStringList pieces = {"0", "5", "9", "3", "2767", "768", "5000", "000", ".", "+", "-",
                                "e", "E", "d", "D", "&H", "&O", "F", "7", " ", "\t", "x", "1"};
    for (int round = 0; round < 20000; ++round) {
        QString text;
        const int count = random.bounded(1, 16);
        for (int i = 0; i < count; ++i)
            text += pieces[random.bounded(pieces.size())];
        if (reference(text) != ParseSeconds(text))
            QFAIL(qPrintable(QStringLiteral("\"%1\" (seed %2)").arg(text).arg(seed)));
    }
}

QTEST_APPLESS_MAIN(TestParseReference)
#include "tst_parsereference.moc"
