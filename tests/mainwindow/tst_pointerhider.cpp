// SPDX-License-Identifier: GPL-3.0-or-later
// The pointer hides once it has rested over the scoreboard for three seconds,
// and comes back at its next move with the shape it had.
#include "mainwindow/toolkit/framecontrol.h"
#include "mainwindow/toolkit/imagecontrol.h"
#include "mainwindow/toolkit/pointerhider.h"
#include "support/windowfixture.h"
#include "terms/frmsplash.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimerEvent>
#include <QWindow>

class TestPointerHider : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void hidesAfterRestAndReturnsOnMove();
    void restartsAtEveryMove();
    void otherWindowsKeepThePointer();
    void staysWhileTermsWindowIsOpen();

private:
    void moveTo(QWidget *widget);
    // Makes the rest timer fire now, as if three seconds had passed.
    void restTimeout();
    bool pointerHidden() const;

    std::unique_ptr<WindowFixture> f;
    PointerHider *hider = nullptr;
};

void TestPointerHider::init()
{
    f = std::make_unique<WindowFixture>(1024, 768);
    f->w().activated = -1; // terms already answered
    f->w().show();
    QVERIFY(QTest::qWaitForWindowExposed(&f->w()));
    hider = f->w().findChild<PointerHider *>();
    QVERIFY(hider);
    // Qt drops a move to where the pointer already is: start each test elsewhere.
    QTest::mouseMove(f->w().windowHandle(), QPoint(3, 3));
}

void TestPointerHider::cleanup()
{
    f.reset();
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr); // nothing left behind
}

void TestPointerHider::moveTo(QWidget *widget)
{
    QTest::mouseMove(f->w().windowHandle(), widget->mapTo(&f->w(), widget->rect().center()));
    QCoreApplication::processEvents();
}

void TestPointerHider::restTimeout()
{
    QTimer &rest = hider->restTimer();
    QVERIFY(rest.isActive());
    QCOMPARE(rest.interval(), 3000);
    QCOMPARE(rest.timerType(), Qt::PreciseTimer); // a coarse one may end 5 % early
    QTimerEvent event(rest.timerId());
    QCoreApplication::sendEvent(&rest, &event);
}

bool TestPointerHider::pointerHidden() const
{
    const QCursor *cursor = QGuiApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::BlankCursor;
}

void TestPointerHider::hidesAfterRestAndReturnsOnMove()
{
    frmTimer &w = f->w();
    w.FraPie->show();
    w.ImgBanner->hide(); // the commands uncovered, the hand pointer over them
    const Qt::CursorShape hand = w.CmdStart->cursor().shape();
    moveTo(w.CmdStart);
    QVERIFY(!pointerHidden());
    restTimeout();
    QVERIFY(pointerHidden());
    QVERIFY(hider->isHiding());
    moveTo(w.FraPrincipal);
    QVERIFY(!pointerHidden());
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QCOMPARE(w.CmdStart->cursor().shape(), hand);
    QVERIFY(hider->restTimer().isActive()); // and the rest counts again
}

void TestPointerHider::restartsAtEveryMove()
{
    frmTimer &w = f->w();
    moveTo(w.FraPrincipal);
    QVERIFY(hider->restTimer().isActive());
    hider->restTimer().stop();
    moveTo(w.LblNumeros); // a move over any control of the scoreboard counts
    QVERIFY(hider->restTimer().isActive());
    QCOMPARE(hider->restTimer().remainingTime() > 2000, true);
}

void TestPointerHider::otherWindowsKeepThePointer()
{
    // Another window of the program (an operator's console, say): resting
    // there hides nothing, and a move there brings a hidden pointer back.
    frmTimer &w = f->w();
    QWidget other;
    other.setGeometry(100, 100, 200, 100);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    moveTo(w.FraPrincipal);
    QTest::mouseMove(other.windowHandle(), QPoint(50, 50));
    QVERIFY(!w.underMouse());
    restTimeout();
    QVERIFY(!pointerHidden());

    moveTo(w.FraPrincipal);
    restTimeout();
    QVERIFY(pointerHidden());
    QTest::mouseMove(other.windowHandle(), QPoint(60, 50));
    QVERIFY(!pointerHidden());
}

void TestPointerHider::staysWhileTermsWindowIsOpen()
{
    frmTimer &w = f->w();
    moveTo(w.FraPrincipal);
    QPointer<FrmSplash> terms;
    FrmSplash::setAnswerForTests([&terms](FrmSplash &shown) { terms = &shown; });
    w.activated = 0;
    QEvent activation(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&w, &activation);
    QVERIFY(terms);
    restTimeout();
    QVERIFY(!pointerHidden());
    terms->close();
    FrmSplash::setAnswerForTests([](FrmSplash &shown) { shown.close(); });
}

QTEST_MAIN(TestPointerHider)
#include "tst_pointerhider.moc"
