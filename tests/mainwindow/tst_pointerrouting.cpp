// SPDX-License-Identifier: GPL-3.0-or-later
// Which control a pointer move or click over the shown window reaches.
#include "mainwindow/toolkit/framecontrol.h"
#include "mainwindow/toolkit/imagecontrol.h"
#include "mainwindow/toolkit/shapecontrol.h"
#include "support/windowfixture.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

// Each test sends mouse events to the native window rather than to a widget, so Qt's own hit
// testing picks the receiver; signal spies and the sequence state then tell which control got the
// event.
class TestPointerRouting : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void movesReachDisplayFrame_data();
    void movesReachDisplayFrame();
    void bannerTakesFooterClicks();
    void footerMovesReachFrameOnlyOverBareFooter();

private:
    QPoint centreOf(QWidget *widget) const;
    void moveTo(QWidget *widget);
    std::unique_ptr<WindowFixture> f;
};

void TestPointerRouting::init()
{
    f = std::make_unique<WindowFixture>(1024, 768);
    f->w().show();
    // Positions are resolved against the window as shown, so no test may send events before it is
    // exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&f->w()));
}

// Destroying the window here gives the next test a fresh banner and a stopped sequence.
void TestPointerRouting::cleanup() { f.reset(); }

QPoint TestPointerRouting::centreOf(QWidget *widget) const
{
    // The result is in window coordinates, which the QTest calls taking a window handle expect.
    return widget->mapTo(f->window.get(), widget->rect().center());
}

void TestPointerRouting::moveTo(QWidget *widget)
{
    QTest::mouseMove(f->w().windowHandle(), centreOf(widget));
    // Delivers whatever the move queued, so callers can check spies and visibility at once.
    QCoreApplication::processEvents();
}

void TestPointerRouting::movesReachDisplayFrame_data()
{
    QTest::addColumn<QString>("over");
    QTest::addColumn<bool>("reaches");
    // The red lamp lets a move through to the display frame, while the labels keep it from the
    // frame.
    QTest::newRow("red lamp") << "Shprojo" << true;
    QTest::newRow("countdown") << "LblNumeros" << false;
    QTest::newRow("upper letter") << "LblLetra1" << false;
    QTest::newRow("lower letter") << "LblLetra2" << false;
}

void TestPointerRouting::movesReachDisplayFrame()
{
    QFETCH(QString, over);
    QFETCH(bool, reaches);
    frmTimer &w = f->w();
    // Any name not matched falls through to LblLetra2, so a new data row needs its own branch
    // here.
    QWidget *widget = over == u"Shprojo" ? static_cast<QWidget *>(w.Shprojo)
                      : over == u"LblNumeros" ? static_cast<QWidget *>(w.LblNumeros)
                      : over == u"LblLetra1" ? static_cast<QWidget *>(w.LblLetra1)
                                             : static_cast<QWidget *>(w.LblLetra2);
    // Start from the black surface, away from everything, so the move is a real move.
    QTest::mouseMove(w.windowHandle(), QPoint(w.width() - 5, 5));
    // Created after the move to the start point, so only the move onto the tested control is
    // counted.
    QSignalSpy moves(w.FraPrincipal, &FrameControl::mouseMoved);
    moveTo(widget);
    QCOMPARE(!moves.isEmpty(), reaches);
    QCOMPARE(w.bannerArmed, qint16(1)); // the move to the start point armed the banner
}

void TestPointerRouting::bannerTakesFooterClicks()
{
    frmTimer &w = f->w();
    QVERIFY(!w.ImgBanner->isHidden());
    QSignalSpy starts(w.CmdStart, &ImageControl::clicked);
    QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {}, centreOf(w.CmdStart));
    // The banner lies over Start, so a click at Start's centre neither signals nor starts the
    // sequence.
    QCOMPARE(starts.count(), 0);
    QCOMPARE(w.sequence().state().running, qint16(0));

    // Over the display, then onto the banner: it gives way and Start can be clicked.
    moveTo(w.Shprojo);
    moveTo(w.ImgBanner);
    QVERIFY(w.ImgBanner->isHidden());
    QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {}, centreOf(w.CmdStart));
    QCOMPARE(starts.count(), 1);
    QCOMPARE(w.sequence().state().running, qint16(1));
}

void TestPointerRouting::footerMovesReachFrameOnlyOverBareFooter()
{
    frmTimer &w = f->w();
    // Left visible, the banner would cover the footer and take these moves.
    w.ImgBanner->hide();
    QSignalSpy footer(w.FraPie, &FrameControl::mouseMoved);
    moveTo(w.CmdStart);
    // The spy is never cleared, so this zero proves that any later count comes from the bare
    // footer.
    QCOMPARE(footer.count(), 0);
    // Just left of Start: the bare footer.
    const QPoint bare = w.CmdStart->mapTo(&w, QPoint(-10, w.CmdStart->height() / 2));
    QTest::mouseMove(w.windowHandle(), bare);
    QCoreApplication::processEvents();
    QVERIFY(footer.count() > 0);
}

QTEST_MAIN(TestPointerRouting)
#include "tst_pointerrouting.moc"
