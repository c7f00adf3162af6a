// The number on its beat: drawn ahead of time, a picture must hold exactly
// the pixels the label paints itself and must never be shown once the colour,
// the size or the text it was made for no longer hold; and the beat sends the
// new number to the screen before it returns to the event loop.
#include "mainwindow/toolkit/beattimer.h"
#include "mainwindow/toolkit/vbcolor.h"
#include "support/windowfixture.h"

#include <QImage>
#include <QTest>

class TestOnTheBeat : public QObject
{
    Q_OBJECT
private slots:
    void pictureHoldsTheLabelsOwnPixels_data();
    void pictureHoldsTheLabelsOwnPixels();
    void stalePictureIsNotShown_data();
    void stalePictureIsNotShown();
    void eachNumberPreparesTheNext();
    void keepsTheShownAndTheNextOnly();
    void beatPaintsBeforeReturning();
};

namespace {

QImage pixelsOf(QWidget *widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

int pixelsOfColor(const QImage &image, QColor color)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == color ? 1 : 0;
    }
    return count;
}

} // namespace

void TestOnTheBeat::pictureHoldsTheLabelsOwnPixels_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("color");

    const struct { int width, height; } sizes[] = {{1920, 1080}, {1024, 768}, {800, 600}, {640, 480}};
    const struct { const char *name; LightColor color; } colors[] = {
        {"red", Red}, {"yellow", Yellow}, {"green", Green}};
    const int values[] = {120, 99, 8, 0, -5};
    for (const auto &size : sizes) {
        for (const auto &color : colors) {
            for (int value : values) {
                QTest::addRow("%dx%d %s %d", size.width, size.height, color.name, value)
                    << size.width << size.height << value << int(color.color);
            }
        }
    }
}

// One scoreboard paints the number from a picture drawn ahead, another paints
// it itself: not one pixel may differ.
void TestOnTheBeat::pictureHoldsTheLabelsOwnPixels()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, value);
    QFETCH(int, color);

    WindowFixture ahead(width, height);
    ahead.w().ShowCountdown(qint16(value + 1), LightColor(color));
    ahead.w().LblNumeros->prerender(frmTimer::NumberText(qint16(value)));
    ahead.w().ShowCountdown(qint16(value), LightColor(color));
    QVERIFY(ahead.w().LblNumeros->isPrerendered());

    WindowFixture itself(width, height);
    itself.w().ShowCountdown(qint16(value), LightColor(color));
    QVERIFY(!itself.w().LblNumeros->isPrerendered());

    const QImage fromPicture = pixelsOf(ahead.w().LblNumeros);
    const QImage painted = pixelsOf(itself.w().LblNumeros);
    QCOMPARE(fromPicture.size(), painted.size());
    QVERIFY(fromPicture == painted);
    // And something was drawn: the number's colour is on it.
    QVERIFY(pixelsOfColor(painted, fromBgr(LightColor(color))) > 0);
}

void TestOnTheBeat::stalePictureIsNotShown_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("colour") << "colour";
    QTest::newRow("screen size") << "size";
    QTest::newRow("text") << "text";
}

// A picture made for "119" in red is not shown for a yellow 119, for 119 at
// another screen size, or for another number; the label paints it itself.
void TestOnTheBeat::stalePictureIsNotShown()
{
    QFETCH(QString, change);

    const auto changeIt = [&](WindowFixture &f) {
        if (change == "colour") {
            f.w().ShowCountdown(119, Yellow);
        } else if (change == "text") {
            f.w().ShowCountdown(118, Red);
        } else {
            f.w().LblNumeros->resize(f.w().LblNumeros->size() + QSize(1, 1));
            f.w().ShowCountdown(119, Red);
        }
    };
    WindowFixture ahead(1024, 768);
    ahead.w().ShowCountdown(120, Red);
    ahead.w().LblNumeros->prerender(QStringLiteral("119"));
    changeIt(ahead);
    QVERIFY(!ahead.w().LblNumeros->isPrerendered());

    WindowFixture itself(1024, 768);
    itself.w().ShowCountdown(120, Red);
    changeIt(itself);
    QVERIFY(pixelsOf(ahead.w().LblNumeros) == pixelsOf(itself.w().LblNumeros));
}

// Counting down, each number shown has the next one drawn ahead, and after
// the quiet part of the second that next number is ready before its beat.
void TestOnTheBeat::eachNumberPreparesTheNext()
{
    WindowFixture f(1920, 1080);
    f.w().ShowCountdown(120, Red);
    QCOMPARE(f.w().LblNumeros->pendingText(), QStringLiteral("119"));
    QTRY_VERIFY_WITH_TIMEOUT(f.w().LblNumeros->pendingText().isEmpty(), 1000);
    f.w().ShowCountdown(119, Red);
    QVERIFY(f.w().LblNumeros->isPrerendered());
    // Single digits and negative counts are shown right-aligned in three places.
    f.w().ShowCountdown(10, Red);
    QCOMPARE(f.w().LblNumeros->pendingText(), QStringLiteral("  9"));
    f.w().ShowCountdown(0, Red);
    QCOMPARE(f.w().LblNumeros->pendingText(), QStringLiteral(" -1"));
}

void TestOnTheBeat::keepsTheShownAndTheNextOnly()
{
    WindowFixture f(1024, 768);
    PrerenderedLabel *number = f.w().LblNumeros;
    for (const char *text : {"120", "119", "118"})
        number->prerender(QString::fromLatin1(text));
    for (const auto &[text, kept] : {std::pair{"120", false}, {"119", true}, {"118", true}}) {
        number->setText(QString::fromLatin1(text));
        QCOMPARE(number->isPrerendered(), kept);
    }
}

namespace {

// Notes the paints of one widget and the state of the number at each.
struct PaintWatch : QObject
{
    QStringList painted;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted.append(static_cast<QLabel *>(watched)->text());
        return false;
    }
};

} // namespace

// A shown scoreboard counting: Timer1's beat paints the new number itself, with
// nothing left for the event loop, and exactly once.
void TestOnTheBeat::beatPaintsBeforeReturning()
{
    WindowFixture f(1024, 768);
    f.configure("1", "5", "2");
    f.w().show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.w()));
    f.w().onCmdStartClick();
    QCoreApplication::processEvents();
    PaintWatch watch;
    f.w().LblNumeros->installEventFilter(&watch);
    const QString before = f.number();
    emit f.w().Timer1->tick();
    QVERIFY(f.number() != before);
    QCOMPARE(watch.painted, QStringList{f.number()});
    QCoreApplication::processEvents();
    QCOMPARE(watch.painted, QStringList{f.number()});
}

QTEST_MAIN(TestOnTheBeat)
#include "tst_onthebeat.moc"
