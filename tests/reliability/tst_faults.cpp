// SPDX-License-Identifier: GPL-3.0-or-later
// Operator input at the worst moments: the close image clicked while a tick
// lets pending events run (its own step, or a closing step), and a megabyte
// pasted into a time box before the panel is closed (the box keeps the first
// 32767 characters, its longest text: that is what the program must cope with).
#include "mainwindow/toolkit/beattimer.h"
#include "mainwindow/toolkit/framecontrol.h"
#include "mainwindow/toolkit/imagecontrol.h"
#include "reliability/support/instrumented.h"
#include "support/duringpendingevents.h"
#include "support/windowfixture.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTest>

class TestFaults : public QObject
{
    Q_OBJECT
private slots:
    void closeClickedInsideTick_data();
    void closeClickedInsideTick();
    void megabytePasted_data();
    void megabytePasted();
};

namespace {

// A click on the image as the window system delivers it: press and release
// posted to the queue, run when the scoreboard next lets events run.
void postClick(QWidget *image)
{
    const QPointF at(image->width() / 2.0, image->height() / 2.0);
    const QPointF global = image->mapToGlobal(at);
    QCoreApplication::postEvent(image, new QMouseEvent(QEvent::MouseButtonPress, at, global,
                                                       Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(image, new QMouseEvent(QEvent::MouseButtonRelease, at, global,
                                                       Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
}

} // namespace

void TestFaults::closeClickedInsideTick_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("nth"); // 1: the tick's own step; 2: the closing step

    QTest::newRow("standard, pending-events step") << "AB" << 1;
    QTest::newRow("standard, closing step") << "AB" << 2;
    QTest::newRow("without ends, closing step") << "single" << 2;
    QTest::newRow("warm-up, closing step") << "warmup" << 2;
}

void TestFaults::closeClickedInsideTick()
{
    QFETCH(QString, mode);
    QFETCH(int, nth);
    auto f = std::make_unique<WindowFixture>();
    frmTimer &w = f->w();
    w.show();
    w.Timer1->setEnabled(false); // the test gives the ticks
    QRadioButton *option = mode == u"single"   ? w.OptSinTurnos
                           : mode == u"warmup" ? w.OptCalentamiento
                                               : w.OptTurnoAb;
    option->click();
    f->configure("1", "0", "0");
    w.onCmdStartClick();
    // Standard and warm-up: 1 + 1 + 1, then the fourth tick closes the end;
    // without ends the second tick already does.
    f->ticks(mode == u"single" ? 1 : 3);
    f->heard();
    const QString before = f->screen();
    const qint16 phase = w.sequence().state().phase;
    const qint16 swap = w.sequence().state().swapOrder;

    qsizetype playsAtClose = -1;
    DuringPendingEvents during(nth, [&] {
        postClick(w.Imgcerrar);
        playsAtClose = f->sound.plays().size();
    });
    f->tick();
    QVERIFY(during.ran());
    QVERIFY(w.isUnloaded());
    QVERIFY(!w.isVisible());
    // Nothing after the close acted on the window: no phase 5, no centre
    // banner, no beep, no toggle, no idle set, no reload.
    QCOMPARE(w.sequence().state().phase, phase);
    QCOMPARE(w.sequence().state().swapOrder, swap);
    QCOMPARE(w.sequence().state().running, qint16(1));
    QVERIFY(w.ImgBannerCentro->isHidden());
    QCOMPARE(f->sound.plays().size(), playsAtClose);
    if (nth == 1)
        QCOMPARE(f->screen(), before);
    else
        QCOMPARE(f->screen(), QStringLiteral("red [  0] red ") + f->letters());

    // Later ticks (a timer event already queued) find the window unloaded.
    const QString after = f->screen();
    f->heard();
    f->ticks(5);
    QCOMPARE(f->screen(), after);
    QCOMPARE(f->heard(), QString());
    f.reset(); // the window goes as the program's end takes it: no use after free
}

void TestFaults::megabytePasted_data()
{
    QTest::addColumn<QByteArray>("piece"); // repeated to a megabyte
    QTest::addColumn<int>("box");          // 0 preparation, 1 shooting, 2 warning
    QTest::addColumn<bool>("refused");     // the value does not fit

    QTest::newRow("digits into the shooting time") << QByteArray("9") << 1 << true;
    QTest::newRow("a number repeated into the preparation") << QByteArray("12 ") << 0 << true;
    QTest::newRow("lines of digits into the warning") << QByteArray("7\n") << 2 << true;
    QTest::newRow("letters into the warning") << QByteArray("x") << 2 << false;
    QTest::newRow("zeros into the shooting time") << QByteArray("0") << 1 << false;
}

void TestFaults::megabytePasted()
{
    QFETCH(QByteArray, piece);
    QFETCH(int, box);
    QFETCH(bool, refused);
    WindowFixture f;
    frmTimer &w = f.w();
    QLineEdit *edit = QList<QLineEdit *>{w.TxtPrep, w.TxtSegundos, w.TxtAviso}[box];
    w.onCmdConfigClick();

    QElapsedTimer clock;
    clock.start();
    QGuiApplication::clipboard()->setText(QString::fromLatin1(piece.repeated((1 << 20) / piece.size())));
    edit->selectAll();
    edit->paste();
    QCOMPARE(edit->text().size(), 32767); // the box's limit; no typing makes it longer
    w.onImgcerrardatosClick();
    QVERIFY2(clock.elapsed() < hangLimitMs(1000), qPrintable(QStringLiteral("%1 ms").arg(clock.elapsed())));
    QCOMPARE(!w.FraDatos->isHidden(), refused);

    // Start applies the panel first: refused again, or the end begins.
    w.onCmdStartClick();
    QCOMPARE(w.sequence().state().running, qint16(refused ? 0 : 1));
    clock.restart();
    f.ticks(30);
    QVERIFY2(clock.elapsed() < hangLimitMs(1000), "the ticks slowed down");
    QCOMPARE(f.number().size(), 3);
    QCOMPARE(f.commands(), refused ? QStringList({"Start", "PickUp"})
                                   : QStringList({"Pause", "Next", "Finish"}));
}

QTEST_MAIN(TestFaults)
#include "tst_faults.moc"
