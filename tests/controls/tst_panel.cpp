// SPDX-License-Identifier: GPL-3.0-or-later
// The configuration panel: opening, closing, applying and refusing its times.
#include "mainwindow/toolkit/framecontrol.h"
#include "mainwindow/toolkit/imagecontrol.h"
#include "support/windowfixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

// Drives the configuration panel through the window's own click handlers and checks what reaches
// the sequence state and the board. Every test builds its own window fixture, which also moves the
// ticks by hand and reports sounds, lamps and offered commands, so nothing carries over from one
// test to the next. Qt Test runs a slot ending in _data first, then the slot of the same name once
// per row. The usual path is to open the panel, fill its boxes, close it or press start, and then
// see whether the times were taken or refused.
class TestPanel : public QObject
{
    Q_OBJECT
private slots:
    void opensAndCloses();
    void closeAppliesTimes_data();
    void closeAppliesTimes();
    void lettersOnClose_data();
    void lettersOnClose();
    void openingStopsRunningSequence();
    void openAndCloseBeforeTickSilencesStop();
    void startWithPanelOpenAppliesIt();
    void refusesTimesItCannotTake_data();
    void refusesTimesItCannotTake();
    void refusedStartDoesNothing();
    void warmupOptionResetsRotation();
    void optionsFormOneGroup();
    void keepsContentsWhenHidden();
    void focusOrder();
};

// The config button toggles the panel, while the close image is a second way to shut it. Both ways
// are tried, and neither may start a sequence or make a sound.
void TestPanel::opensAndCloses()
{
    WindowFixture f;
    frmTimer &w = f.w();
    w.onCmdConfigClick();
    QVERIFY(!w.FraDatos->isHidden());
    w.onCmdConfigClick();
    QVERIFY(w.FraDatos->isHidden());
    w.onCmdConfigClick();
    w.onImgcerrardatosClick();
    QVERIFY(w.FraDatos->isHidden());
    QCOMPARE(w.sequence().state().running, qint16(0)); // closing never starts anything
    QCOMPARE(f.heard(), QString());
}

// Each row gives the three texts typed, the seconds expected from them and the number the board
// then shows, padded to three places, so 90 becomes " 90".
void TestPanel::closeAppliesTimes_data()
{
    QTest::addColumn<QString>("prep");
    QTest::addColumn<QString>("shoot");
    QTest::addColumn<QString>("warn");
    QTest::addColumn<int>("prepSeconds");
    QTest::addColumn<int>("shootSeconds");
    QTest::addColumn<int>("warnSeconds");
    QTest::addColumn<QString>("number");
    QTest::newRow("plain") << "10" << "90" << "20" << 10 << 90 << 20 << " 90";
    // The preparation and warning texts are read as far as a number goes.
    QTest::newRow("halves to even") << "12.5" << "14" << "2.5" << 12 << 14 << 2 << " 14";
    // The shooting box gets a plain "0" here because an empty or lettered shooting time is
    // refused, whereas the other two boxes read such text as 0.
    QTest::newRow("empty and letters give 0") << "" << "0" << " x" << 0 << 0 << 0 << "  0";
    QTest::newRow("blanks around") << " 15 " << " 60\t" << "5 " << 15 << 60 << 5 << " 60";
    // Times below zero are accepted and stored as they are; the board shows the shooting time with
    // its sign.
    QTest::newRow("negative") << "-3" << "-1" << "-10" << -3 << -1 << -10 << " -1";
    QTest::newRow("signed") << "+4" << "+45" << "+9" << 4 << 45 << 9 << " 45";
    QTest::newRow("letters after digits") << "8s" << "45" << "9x" << 8 << 45 << 9 << " 45";
    // Basic-style prefixes work in either case: &H14 is 16 + 4 = 20, &o170 is 64 + 56 = 120 and
    // &h1e is 16 + 14 = 30.
    QTest::newRow("hexadecimal and octal") << "&H14" << "&o170" << "&h1e" << 20 << 120 << 30 << "120";
    // Three digits are the most the board shows; the threshold is never shown.
    QTest::newRow("longest shown times") << "999.4" << "999" << "5000" << 999 << 999 << 5000 << "999";
}

void TestPanel::closeAppliesTimes()
{
    QFETCH(QString, prep);
    QFETCH(QString, shoot);
    QFETCH(QString, warn);
    QFETCH(int, prepSeconds);
    QFETCH(int, shootSeconds);
    QFETCH(int, warnSeconds);
    QFETCH(QString, number);
    WindowFixture f;
    frmTimer &w = f.w();
    w.onCmdConfigClick();
    f.setTimes(prep, shoot, warn);
    QCOMPARE(f.number(), QStringLiteral("120")); // nothing changes before closing
    w.onCmdConfigClick();
    QVERIFY(w.FraDatos->isHidden());
    QCOMPARE(int(w.sequence().state().prepSeconds), prepSeconds);
    QCOMPARE(int(w.sequence().state().shootSeconds), shootSeconds);
    QCOMPARE(int(w.sequence().state().warnSeconds), warnSeconds);
    // Closing also redraws the board: it shows the new shooting time in red under a red lamp,
    // ready for the next start.
    QCOMPARE(f.number(), number);
    QCOMPARE(f.numberColor(), Red);
    QCOMPARE(f.lamps(), QStringLiteral("red"));
}

void TestPanel::lettersOnClose_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("letters");
    QTest::newRow("AB") << "AB" << "AB";
    QTest::newRow("CD") << "CD" << "CD";
    QTest::newRow("Without ends") << "single" << "AB";
    QTest::newRow("Warmup") << "warmup" << "AB";
}

// Closes the panel with each option chosen and checks the letters shown.
void TestPanel::lettersOnClose()
{
    QFETCH(QString, option);
    QFETCH(QString, letters);
    WindowFixture f;
    frmTimer &w = f.w();
    w.sequence().state().swapOrder = 1; // closing ignores the rotation
    w.onCmdConfigClick();
    // Row names map to the four option buttons; whatever is not one of the first three falls
    // through to the warm-up button, so a mistyped name in the table would test warm-up.
    QRadioButton *chosen = option == u"AB" ? w.OptTurnoAb
                           : option == u"CD" ? w.OptTurnoCD
                           : option == u"single" ? w.OptSinTurnos
                                                 : w.OptCalentamiento;
    chosen->setChecked(true);
    // A letter no option yields is put on the board first, so the test passes only if closing
    // really rewrites the letters and not because they were right already.
    w.LblLetra1->setText(QStringLiteral("X"));
    w.onImgcerrardatosClick();
    QCOMPARE(f.letters(), letters);
}

// Opening the panel during a run clears the running flag and puts the idle commands and the banner
// back at once, but the closing beep and the board reset wait for the next tick.
void TestPanel::openingStopsRunningSequence()
{
    WindowFixture f;
    frmTimer &w = f.w();
    w.onCmdStartClick();
    f.ticks(3);
    // The sounds so far are read and dropped, so that the later comparison sees the stop's beep
    // alone.
    f.heard();
    w.onCmdConfigClick();
    QVERIFY(!w.FraDatos->isHidden());
    QCOMPARE(w.sequence().state().running, qint16(0));
    QCOMPARE(f.commands(), QStringList({"Start", "PickUp"}));
    QVERIFY(!w.ImgBannerCentro->isHidden());
    f.tick(); // the stop runs although the panel stays open
    QCOMPARE(f.heard(), QStringLiteral("beep@0"));
    QCOMPARE(f.screen(), QStringLiteral("red [120] red AB"));
    QVERIFY(!w.FraDatos->isHidden());
}

void TestPanel::openAndCloseBeforeTickSilencesStop()
{
    WindowFixture f;
    frmTimer &w = f.w();
    w.onCmdStartClick();
    // With 20 s of preparation the 21st tick begins shooting at 120, so after 25 ticks the stop
    // falls well inside the shooting time.
    f.ticks(25);
    f.heard();
    w.onCmdConfigClick();
    w.onCmdConfigClick();
    f.tick();
    QCOMPARE(f.heard(), QString()); // the stop never runs
    QCOMPARE(f.screen(), QStringLiteral("red [120] red AB"));
    QCOMPARE(w.sequence().state().phase, qint16(0));
}

// Pressing start with the panel open closes it and takes its contents first: the first tick
// already shows the new 4 s preparation and the letters CD.
void TestPanel::startWithPanelOpenAppliesIt()
{
    WindowFixture f;
    frmTimer &w = f.w();
    w.onCmdConfigClick();
    f.setTimes("4", "9", "2");
    w.OptTurnoCD->setChecked(true);
    w.onCmdStartClick();
    QVERIFY(w.FraDatos->isHidden());
    QCOMPARE(w.sequence().state().running, qint16(1));
    f.tick();
    QCOMPARE(f.screen(), QStringLiteral("yellow [  4] yellow CD"));
}

// The last column names the box that must end up focused. When several boxes are wrong it is the
// first one in panel order: preparation, shooting, warning.
void TestPanel::refusesTimesItCannotTake_data()
{
    QTest::addColumn<QString>("prep");
    QTest::addColumn<QString>("shoot");
    QTest::addColumn<QString>("warn");
    QTest::addColumn<QString>("focused");
    // 40000, 32768 and -32769 lie outside the 16-bit range of -32768 to 32767 in which the state
    // keeps its times.
    QTest::newRow("prep 40000") << "40000" << "120" << "30" << "TxtPrep";
    QTest::newRow("shoot 32768") << "20" << "32768" << "30" << "TxtSegundos";
    QTest::newRow("warn -32769") << "20" << "120" << "-32769" << "TxtAviso";
    QTest::newRow("two refused, first focused") << "20" << "1e9" << "&HFFFF" << "TxtSegundos";
    // More than three digits would show "000" or "200" on the board.
    QTest::newRow("prep 1000") << "1000" << "120" << "30" << "TxtPrep";
    QTest::newRow("shoot 1000") << "20" << "1000" << "30" << "TxtSegundos";
    QTest::newRow("shoot 1200") << "20" << "1200" << "30" << "TxtSegundos";
    QTest::newRow("shoot 999.5 rounds to 1000") << "20" << "999.5" << "30" << "TxtSegundos";
    // The three-digit limit applies to the value, not to the text: &H3E8 is 3 * 256 + 14 * 16 + 8
    // = 1000.
    QTest::newRow("prep &H3E8") << "&H3E8" << "120" << "30" << "TxtPrep";
    // The preparation is too long for the board and the warning too large for 16 bits; the focus
    // shows that the board's limit counts in box order and is not left until the other checks are
    // done.
    QTest::newRow("long prep before a refused warning") << "4000" << "120" << "40000" << "TxtPrep";
    // The shooting time must be a whole number as a whole (blanks around it aside).
    QTest::newRow("shoot 1:30") << "20" << "1:30" << "30" << "TxtSegundos";
    QTest::newRow("shoot 12.5") << "20" << "12.5" << "30" << "TxtSegundos";
    QTest::newRow("shoot 999.4") << "20" << "999.4" << "30" << "TxtSegundos";
    QTest::newRow("shoot 45 sec") << "20" << "45 sec" << "30" << "TxtSegundos";
    QTest::newRow("shoot with a blank inside") << "20" << "1 20" << "30" << "TxtSegundos";
    QTest::newRow("shoot empty") << "20" << "" << "30" << "TxtSegundos";
    QTest::newRow("shoot letters") << "20" << "abc" << "30" << "TxtSegundos";
    QTest::newRow("shoot 2e2") << "20" << "2e2" << "30" << "TxtSegundos";
}

void TestPanel::refusesTimesItCannotTake()
{
    QFETCH(QString, prep);
    QFETCH(QString, shoot);
    QFETCH(QString, warn);
    QFETCH(QString, focused);
    WindowFixture f;
    frmTimer &w = f.w();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.onCmdConfigClick();
    f.setTimes(prep, shoot, warn);
    // Both ways of closing are tried in a row, as each must refuse the times and leave the panel
    // open.
    w.onCmdConfigClick();
    w.onImgcerrardatosClick();
    // The panel stays open, the offending box is marked and has the focus.
    QVERIFY(!w.FraDatos->isHidden());
    QLineEdit *box = focused == u"TxtPrep" ? w.TxtPrep
                     : focused == u"TxtSegundos" ? w.TxtSegundos
                                                 : w.TxtAviso;
    // focusWidget() gives the child that last took the focus inside this window, so the comparison
    // does not depend on the window being the active one.
    QCOMPARE(w.focusWidget(), box);
    QVERIFY(!box->styleSheet().isEmpty());
    // Nothing else changed.
    QCOMPARE(w.sequence().state().shootSeconds, qint16(120));
    QCOMPARE(w.sequence().state().prepSeconds, qint16(20));
    QCOMPARE(w.sequence().state().warnSeconds, qint16(30));
    QCOMPARE(f.number(), QStringLiteral("120"));

    // Mended, the panel closes and the mark goes.
    f.setTimes("20", "120", "30");
    w.onCmdConfigClick();
    QVERIFY(w.FraDatos->isHidden());
    QVERIFY(box->styleSheet().isEmpty());
}

// A start refused because of the panel's times must leave everything as it was: nothing runs, the
// panel and banner stay, and the same commands are offered.
void TestPanel::refusedStartDoesNothing()
{
    WindowFixture f;
    frmTimer &w = f.w();
    // The banner is put up first, so that a start which took it down before checking the times
    // would be noticed.
    w.sequence().ShowCentreBanner();
    w.onCmdConfigClick();
    f.setTimes("20", "1200", "30");
    w.onCmdStartClick();
    QCOMPARE(w.sequence().state().running, qint16(0));
    QVERIFY(!w.FraDatos->isHidden());
    QVERIFY(!w.ImgBannerCentro->isHidden());
    QCOMPARE(f.commands(), QStringList({"Start", "PickUp"}));
}

void TestPanel::warmupOptionResetsRotation()
{
    WindowFixture f;
    frmTimer &w = f.w();
    w.sequence().state().swapOrder = 1;
    w.onCmdConfigClick();
    // A mouse click is simulated because setChecked() emits toggled() but not clicked(), and the
    // reset has to follow from what a user does.
    QTest::mouseClick(w.OptCalentamiento, Qt::LeftButton);
    QVERIFY(w.OptCalentamiento->isChecked());
    QCOMPARE(w.sequence().state().swapOrder, 0); // at once, the panel still open
    // The rotation is set again so that the click on another option has something it could wrongly
    // clear.
    w.sequence().state().swapOrder = 1;
    QTest::mouseClick(w.OptTurnoCD, Qt::LeftButton);
    QCOMPARE(w.sequence().state().swapOrder, 1); // the other options change nothing
}

// Clicks each button in turn and checks all four after every click, so exactly the clicked one may
// be on, whichever was on before.
void TestPanel::optionsFormOneGroup()
{
    WindowFixture f;
    frmTimer &w = f.w();
    const QList<QRadioButton *> all = {w.OptTurnoAb, w.OptTurnoCD, w.OptSinTurnos, w.OptCalentamiento};
    for (QRadioButton *chosen : all) {
        chosen->click();
        for (QRadioButton *option : all)
            QCOMPARE(option->isChecked(), option == chosen);
    }
}

void TestPanel::keepsContentsWhenHidden()
{
    WindowFixture f;
    frmTimer &w = f.w();
    w.onCmdConfigClick();
    f.setTimes("7", "70", "17");
    w.OptSinTurnos->setChecked(true);
    // The first click closes the panel and the second opens it again; texts and chosen option must
    // survive the round trip.
    w.onCmdConfigClick();
    w.onCmdConfigClick();
    QCOMPARE(w.TxtPrep->text(), QStringLiteral("7"));
    QCOMPARE(w.TxtSegundos->text(), QStringLiteral("70"));
    QCOMPARE(w.TxtAviso->text(), QStringLiteral("17"));
    QVERIFY(w.OptSinTurnos->isChecked());
}

// Walks the panel with Tab and back with Shift+Tab. The expected list ends at the preparation box,
// so the walk must also wrap round.
void TestPanel::focusOrder()
{
    WindowFixture f;
    frmTimer &w = f.w();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.activateWindow();
    w.onCmdConfigClick();
    QCOMPARE(w.focusWidget(), w.TxtPrep);
    const QList<QWidget *> expected = {w.TxtSegundos, w.TxtAviso, w.OptTurnoAb, w.TxtPrep};
    for (QWidget *next : expected) {
        QTest::keyClick(w.focusWidget(), Qt::Key_Tab);
        QCOMPARE(w.focusWidget(), next);
    }
    // The option group is one stop, entered at the chosen option, both ways.
    w.OptTurnoCD->setChecked(true);
    // The focus is back in the preparation box here, so one step back enters the group from
    // behind, and the next must leave it without visiting the other options.
    QTest::keyClick(w.focusWidget(), Qt::Key_Backtab);
    QCOMPARE(w.focusWidget(), w.OptTurnoCD);
    QTest::keyClick(w.focusWidget(), Qt::Key_Backtab);
    QCOMPARE(w.focusWidget(), w.TxtAviso);
}

// QTEST_MAIN creates the QApplication that widgets need. The moc file is included below because
// the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestPanel)
#include "tst_panel.moc"
