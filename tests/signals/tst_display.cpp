// SPDX-License-Identifier: GPL-3.0-or-later
// The countdown text and the three lamps.
#include "support/windowfixture.h"

#include <QTest>

// Drives the window's sequence object through a WindowFixture and reads back the number's text,
// its colour and the lit lamps. Qt Test runs a test once for each row of the _data function that
// shares its name, and QFETCH picks up the row's values by column name. Each run builds its own
// fixture, so no colour or lamp carries over from one row to the next.
class TestDisplay : public QObject
{
    Q_OBJECT
private slots:
    void numberText_data();
    void numberText();
    void showNumberKeepsColour();
    void showCountdownLeavesLamps();
    void setLight_data();
    void setLight();
    void setLightIgnoresOtherValues_data();
    void setLightIgnoresOtherValues();
};

void TestDisplay::numberText_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0 << "  0";
    QTest::newRow("5") << 5 << "  5";
    QTest::newRow("7") << 7 << "  7";
    QTest::newRow("45") << 45 << " 45";
    // Three characters is the full width: shorter numbers are padded on the left, longer ones keep
    // their last three characters.
    QTest::newRow("120") << 120 << "120";
    QTest::newRow("999") << 999 << "999";
    QTest::newRow("1000") << 1000 << "000";
    QTest::newRow("1234") << 1234 << "234";
    QTest::newRow("32767") << 32767 << "767";
    QTest::newRow("-1") << -1 << " -1";
    QTest::newRow("-5") << -5 << " -5";
    QTest::newRow("-45") << -45 << "-45";
    // The sign counts as a character, so "-120" is cut to "120" and reads like the positive
    // number, while "-45" just fits.
    QTest::newRow("-120") << -120 << "120";
    QTest::newRow("-32768") << -32768 << "768";
}

void TestDisplay::numberText()
{
    QFETCH(int, value);
    QFETCH(QString, text);
    WindowFixture f;
    // Rows must stay within -32768 to 32767, or this cast would change the value under test.
    f.w().sequence().ShowNumber(qint16(value));
    QCOMPARE(f.number(), text);
}

void TestDisplay::showNumberKeepsColour()
{
    WindowFixture f;
    f.w().sequence().ShowNumber(12);
    f.w().sequence().SetNumberColor(Green);
    QCOMPARE(f.number(), QStringLiteral(" 12"));
    QCOMPARE(f.numberColor(), Green);
    f.w().sequence().ShowNumber(7);
    QCOMPARE(f.numberColor(), Green);
}

void TestDisplay::showCountdownLeavesLamps()
{
    WindowFixture f;
    f.w().sequence().SetLight(Green);
    // The number's colour differs from the lit lamp, so a countdown that also switched lamps would
    // show up.
    f.w().sequence().ShowCountdown(30, Yellow);
    QCOMPARE(f.lamps(), QStringLiteral("green"));
    QCOMPARE(f.number(), QStringLiteral(" 30"));
    QCOMPARE(f.numberColor(), Yellow);
}

void TestDisplay::setLight_data()
{
    QTest::addColumn<quint32>("color");
    QTest::addColumn<QString>("lit");
    QTest::newRow("red") << quint32(Red) << "red";
    QTest::newRow("yellow") << quint32(Yellow) << "yellow";
    QTest::newRow("green") << quint32(Green) << "green";
}

void TestDisplay::setLight()
{
    QFETCH(quint32, color);
    QFETCH(QString, lit);
    WindowFixture f;
    // From every lamp to every lamp, and twice in a row: always exactly one lit.
    for (LightColor from : {Red, Yellow, Green}) {
        f.w().sequence().SetLight(from);
        f.w().sequence().SetLight(LightColor(color));
        QCOMPARE(f.lamps(), lit);
        f.w().sequence().SetLight(LightColor(color));
        QCOMPARE(f.lamps(), lit);
    }
}

void TestDisplay::setLightIgnoresOtherValues_data()
{
    QTest::addColumn<quint32>("color");
    QTest::newRow("zero") << 0u;
    QTest::newRow("pure blue") << 0xFF0000u;
    QTest::newRow("white") << 0xFFFFFFu;
    // Its low 24 bits equal red, so a comparison that dropped the high byte would light the red
    // lamp; the yellow and green starts would reveal that.
    QTest::newRow("red with a high byte") << 0x010000FFu;
}

void TestDisplay::setLightIgnoresOtherValues()
{
    QFETCH(quint32, color);
    WindowFixture f;
    for (LightColor before : {Red, Yellow, Green}) {
        f.w().sequence().SetLight(before);
        const QString lit = f.lamps();
        f.w().sequence().SetLight(LightColor(color));
        QCOMPARE(f.lamps(), lit);
    }
}

QTEST_MAIN(TestDisplay)
#include "tst_display.moc"
