// The number on its beat: the beat sends the new number to the screen before
// it returns to the event loop, instead of leaving the repaint queued behind
// whatever else waits there.
#include "mainwindow/toolkit/beattimer.h"
#include "support/windowfixture.h"

#include <QLabel>
#include <QTest>

class TestOnTheBeat : public QObject
{
    Q_OBJECT
private slots:
    void beatPaintsBeforeReturning();
};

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
