// SPDX-License-Identifier: GPL-3.0-or-later
// Which sounds a new one cuts off, on a virtual clock: only one that by the
// clock still plays; one whose length has passed since its call is left to a
// slow sound path to play whole. And the length of a WAV file from its header.
#include "signals/playedsounds.h"
#include "signals/wavlength.h"
#include "toneanalysis.h"

#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;
using Ms = std::chrono::milliseconds;
using Length = PlayedSounds::Length;

class TestPlayedSounds : public QObject
{
    Q_OBJECT
private slots:
    void cutsOffOnlyWhatStillPlays_data();
    void cutsOffOnlyWhatStillPlays();
    void stopTakesEverySoundStillHeld();
    void idsAreFreshAndNeverZero();
    void wavLength_data();
    void wavLength();
};

namespace {

const PlayedSounds::Clock::time_point Zero{};

PlayedSounds::Clock::time_point at(int ms)
{
    return Zero + Ms{ms};
}

struct Played
{
    int atMs;
    Length length;
};

} // namespace

Q_DECLARE_METATYPE(Played)
Q_DECLARE_METATYPE(QList<Played>)
Q_DECLARE_METATYPE(std::optional<int>)

void TestPlayedSounds::cutsOffOnlyWhatStillPlays_data()
{
    QTest::addColumn<QList<Played>>("played"); // ids 1, 2, ... in this order
    QTest::addColumn<int>("nextAtMs");
    QTest::addColumn<QList<quint32>>("cut");
    const Length beep = Ms{280};
    // The beep patterns: 500 ms apart, so on an ordinary device each beep is over.
    QTest::newRow("second beep of a pair") << QList<Played>{{0, beep}} << 500 << QList<quint32>{};
    QTest::newRow("third beep of the arrows call")
        << QList<Played>{{0, beep}, {500, beep}} << 1000 << QList<quint32>{};
    QTest::newRow("a sound still playing") << QList<Played>{{0, Ms{1500}}} << 300 << QList<quint32>{1};
    QTest::newRow("one ms before its end") << QList<Played>{{0, beep}} << 279 << QList<quint32>{1};
    QTest::newRow("at its end") << QList<Played>{{0, beep}} << 280 << QList<quint32>{};
    QTest::newRow("only the one still playing")
        << QList<Played>{{0, beep}, {500, Ms{1500}}} << 900 << QList<quint32>{2};
    // The alert sound's length is not known: it is cut off as before.
    QTest::newRow("unknown length") << QList<Played>{{0, std::nullopt}} << 5000 << QList<quint32>{1};
    QTest::newRow("unknown length, long forgotten")
        << QList<Played>{{0, std::nullopt}} << 10'000 << QList<quint32>{};
    QTest::newRow("nothing played") << QList<Played>{} << 0 << QList<quint32>{};
}

void TestPlayedSounds::cutsOffOnlyWhatStillPlays()
{
    QFETCH(QList<Played>, played);
    QFETCH(int, nextAtMs);
    QFETCH(QList<quint32>, cut);
    PlayedSounds sounds;
    for (const Played &p : played)
        sounds.started(sounds.nextId(), at(p.atMs), p.length);
    QCOMPARE(sounds.playingAt(at(nextAtMs)), cut);
}

void TestPlayedSounds::stopTakesEverySoundStillHeld()
{
    PlayedSounds sounds;
    for (int ms : {0, 500, 1000})
        sounds.started(sounds.nextId(), at(ms), Ms{280});
    // Over by the clock, but a slow path may still hold them: a stop silences all.
    QVERIFY(sounds.playingAt(at(1300)).isEmpty());
    QCOMPARE(sounds.takeAll(), (QList<quint32>{1, 2, 3}));
    QVERIFY(sounds.takeAll().isEmpty());
    // A sound remembered past any sound path's delay is forgotten.
    sounds.started(sounds.nextId(), at(2000), Ms{280});
    sounds.started(sounds.nextId(), at(12'000), Ms{280});
    QVERIFY(sounds.playingAt(at(12'300)).isEmpty());
    QCOMPARE(sounds.takeAll(), QList<quint32>{5});
}

void TestPlayedSounds::idsAreFreshAndNeverZero()
{
    PlayedSounds sounds;
    QList<quint32> ids;
    for (int i = 0; i < 3; ++i)
        ids << sounds.nextId();
    QCOMPARE(ids, (QList<quint32>{1, 2, 3}));
}

void TestPlayedSounds::wavLength_data()
{
    using toneanalysis::toneWav;
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<std::optional<int>>("ms");
    const QByteArray beep = toneWav(1000, 280);
    QTest::newRow("16-bit mono") << beep << std::optional<int>(280);
    QTest::newRow("24-bit at 48 kHz") << toneWav(600, 500, 24, 48000) << std::optional<int>(500);
    // A LIST chunk of odd size, padded, between the format and the data.
    QByteArray listed = beep;
    listed.insert(36, QByteArray("LIST\x03\x00\x00\x00" "abc\x00", 12));
    QTest::newRow("another chunk first") << listed << std::optional<int>(280);
    QByteArray streamed = beep;
    streamed.replace(40, 4, QByteArray("\xff\xff\xff\xff", 4));
    QTest::newRow("data size left at its maximum") << streamed << std::optional<int>(280);
    QTest::newRow("cut short") << beep.left(beep.size() / 2) << std::optional<int>(140);
    QTest::newRow("no data chunk") << beep.left(36) << std::optional<int>();
    QTest::newRow("not RIFF") << QByteArray("RIFX") + beep.mid(4) << std::optional<int>();
    QTest::newRow("not WAVE") << beep.left(8) + "AVI " + beep.mid(12) << std::optional<int>();
    QByteArray noRate = beep;
    noRate.replace(28, 4, QByteArray(4, '\0'));
    QTest::newRow("no byte rate") << noRate << std::optional<int>();
    QTest::newRow("empty") << QByteArray() << std::optional<int>();
}

void TestPlayedSounds::wavLength()
{
    QFETCH(QByteArray, content);
    QFETCH(std::optional<int>, ms);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("beep.wav"));
    QVERIFY(toneanalysis::writeFile(path, content));
    const std::optional<Ms> length = ::wavLength(QFile::encodeName(path));
    QCOMPARE(length.has_value(), ms.has_value());
    if (ms) // whole frames: a millisecond either way
        QVERIFY2(std::abs(length->count() - *ms) <= 1, qPrintable(QString::number(length->count())));
    QVERIFY(!::wavLength(QFile::encodeName(dir.filePath(QStringLiteral("missing.wav")))));
}

QTEST_GUILESS_MAIN(TestPlayedSounds)
#include "tst_playedsounds.moc"
