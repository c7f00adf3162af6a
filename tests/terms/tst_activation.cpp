// SPDX-License-Identifier: GPL-3.0-or-later
// The scoreboard's activation step: the terms of use shown once per run,
// modally and without an owner, while the one-second tick goes on.
#include "support/windowfixture.h"
#include "terms/frmsplash.h"

#include "mainwindow/toolkit/beattimer.h"
#include "mainwindow/toolkit/imagecontrol.h"

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace {

// Answers every showing of the terms window by leaving it open, and keeps
// count, so a test can look at it and close it when it likes.
struct TermsWatch
{
    TermsWatch()
    {
        FrmSplash::setAnswerForTests([this](FrmSplash &terms) {
            ++shown;
            window = &terms;
        });
    }
    ~TermsWatch() { FrmSplash::setAnswerForTests({}); }
    TermsWatch(const TermsWatch &) = delete;
    TermsWatch &operator=(const TermsWatch &) = delete;

    void accept()
    {
        window->Check1->click();
        QTest::mouseClick(window->CmdAceptar, Qt::LeftButton);
    }

    int shown = 0;
    QPointer<FrmSplash> window;
};

void activate(frmTimer &w)
{
    QEvent activation(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&w, &activation);
}

int termsWindowsOpen()
{
    int open = 0;
    for (QWidget *top : QApplication::topLevelWidgets())
        open += qobject_cast<FrmSplash *>(top) && top->isVisible() ? 1 : 0;
    return open;
}

} // namespace

class TestActivation : public QObject
{
    Q_OBJECT
private slots:
    void firstActivationShowsTermsOverScoreboard();
    void laterActivationsShowNothing();
    void tickGoesOnWhileTermsOpen();
    void activationInsideTickDoesNotHoldTickUp();
    void scoreboardTakesNoInputWhileTermsOpen();
    void closingEitherWayLeavesScoreboardAlone_data();
    void closingEitherWayLeavesScoreboardAlone();
};

void TestActivation::firstActivationShowsTermsOverScoreboard()
{
    WindowFixture f;
    TermsWatch terms;
    frmTimer &w = f.w();
    QCOMPARE(w.activated, qint16(0));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTRY_COMPARE(terms.shown, 1);
    QCOMPARE(w.activated, qint16(-1));
    QVERIFY(!terms.window.isNull());
    QVERIFY(terms.window->isVisible());
    QCOMPARE(terms.window->parentWidget(), nullptr);
    QCOMPARE(QApplication::activeModalWidget(), terms.window.data());
    // Same twips per pixel as the scoreboard, and opened with nothing accepted.
    QCOMPARE(terms.window->twips().twipsPerPixelX(), w.twips().twipsPerPixelX());
    QVERIFY(!terms.window->CmdAceptar->isEnabled());
    QCOMPARE(terms.window->Check1->checkState(), Qt::Unchecked);
    const QPoint middle = terms.window->geometry().center();
    const QPoint screenMiddle = w.screen()->geometry().center();
    QVERIFY(qAbs(middle.x() - screenMiddle.x()) <= 1 && qAbs(middle.y() - screenMiddle.y()) <= 1);
    terms.accept();
    QTRY_VERIFY(terms.window.isNull());
}

void TestActivation::laterActivationsShowNothing()
{
    WindowFixture f;
    TermsWatch terms;
    frmTimer &w = f.w();
    w.show();
    QTRY_COMPARE(terms.shown, 1);
    terms.accept();
    QTRY_VERIFY(terms.window.isNull());
    // Back to the scoreboard by the window system, then twice more by hand.
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    activate(w);
    activate(w);
    QTest::qWait(0);
    QCOMPARE(terms.shown, 1);
    QCOMPARE(termsWindowsOpen(), 0);
    QCOMPARE(w.activated, qint16(-1));
}

void TestActivation::tickGoesOnWhileTermsOpen()
{
    WindowFixture f;
    TermsWatch terms;
    frmTimer &w = f.w();
    w.Timer1->setInterval(20);
    w.Timer1->setEnabled(true); // the real timer, which the terms window must not hold up
    w.show();
    QTRY_COMPARE(terms.shown, 1);
    const qint32 before = w.idleTicks;
    QTRY_VERIFY(w.idleTicks >= before + 3);
    QVERIFY(terms.window && terms.window->isVisible());
    terms.accept();
    QTRY_VERIFY(terms.window.isNull());
}

void TestActivation::activationInsideTickDoesNotHoldTickUp()
{
    // The activation waits in the queue and is handled by the tick's
    // pending-events step; the tick must still finish while the terms stay open.
    WindowFixture f;
    TermsWatch terms;
    frmTimer &w = f.w();
    w.Timer1->setEnabled(false);
    bool closedByGuard = false;
    FrmSplash::setAnswerForTests([&](FrmSplash &shown) {
        ++terms.shown;
        terms.window = &shown;
        // Should showing wait for the window, end that wait rather than hang.
        QTimer::singleShot(2000, &shown, [&closedByGuard, &shown] {
            closedByGuard = true;
            shown.close();
        });
    });
    QCoreApplication::postEvent(&w, new QEvent(QEvent::WindowActivate));
    w.Lblfase->setText(QStringLiteral("x"));
    f.tick();
    QCOMPARE(terms.shown, 1);
    QVERIFY(!closedByGuard);
    QVERIFY(terms.window && terms.window->isVisible());
    QCOMPARE(w.Lblfase->text(), QStringLiteral("0")); // the tick went on past its step 3
    terms.accept();
    QTRY_VERIFY(terms.window.isNull());
}

void TestActivation::scoreboardTakesNoInputWhileTermsOpen()
{
    WindowFixture f;
    TermsWatch terms;
    frmTimer &w = f.w();
    w.Timer1->setEnabled(false); // keeps the footer banner off the commands
    w.show();
    QTRY_COMPARE(terms.shown, 1);
    w.ImgBanner->hide();
    // Through the window system, where a modal window blocks the others.
    const QPoint start = w.CmdStart->mapTo(&w, w.CmdStart->rect().center());
    QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {}, start);
    QCOMPARE(w.sequence().state().running, qint16(0));
    terms.accept();
    QTRY_VERIFY(terms.window.isNull());
    QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {}, start);
    QCOMPARE(w.sequence().state().running, qint16(1));
}

void TestActivation::closingEitherWayLeavesScoreboardAlone_data()
{
    QTest::addColumn<bool>("byCloseBox");
    QTest::newRow("button after the tick") << false;
    QTest::newRow("close box, no tick") << true;
}

void TestActivation::closingEitherWayLeavesScoreboardAlone()
{
    QFETCH(bool, byCloseBox);
    WindowFixture f;
    TermsWatch terms;
    frmTimer &w = f.w();
    w.Timer1->setEnabled(true); // running, as the load leaves it
    w.show();
    QTRY_COMPARE(terms.shown, 1);
    if (byCloseBox) {
        QCloseEvent close;
        QCoreApplication::sendEvent(terms.window->windowHandle(), &close);
    } else {
        terms.accept();
    }
    QTRY_VERIFY(terms.window.isNull());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QVERIFY(!w.isUnloaded());
    QVERIFY(w.isVisible());
    QVERIFY(w.Timer1->isEnabled());
    QCOMPARE(w.activated, qint16(-1));
}

QTEST_MAIN(TestActivation)
#include "tst_activation.moc"
