// SPDX-License-Identifier: GPL-3.0-or-later
// The terms-of-use window on its own: the composed conditions, the acceptance
// box, the close button, the keyboard order and the two ways of closing it.
#include "terms/frmsplash.h"
#include "terms/multilinetextbox.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTextBlock>
#include <QWindow>

namespace {

// Checks the terms window without a scoreboard: its text, size, drawing, focus order, acceptance
// box and closing. Tests make a Terms, which holds a heap-allocated FrmSplash through a QPointer,
// and call open() first where they need real focus, input or modality. After closing, they wait
// for that pointer to turn null, because the deletion may come later through the event loop. The
// paragraph constants are the expected wording, compared both as one string and block by block.
const QString Paragraph1 = QStringLiteral(
    "Este programa ha sido diseñado exclusivamente como una ayuda para el entrenamiento en "
    "lugares cerrados.");
// The pieces join with nothing between them, so the space ending each piece counts. A paragraph
// holds no line break, since composedTextShowsOneParagraphPerLine() compares each with a single
// text block.
const QString Paragraph2 = QStringLiteral(
    "VELSKORA no se hace responsable de los daños y perjuicios directos o indirectos de "
    "cualquier índole que puedan derivarse del uso de este software así como de su continuidad "
    "o de las modificaciones que en él se produzcan. El usuario exonera a VELSKORA de cualquier "
    "responsabilidad en relación con la fiabilidad, utilidad o falsa expectativa que el "
    "software pudiera producirle.");
const QString Paragraph3 = QStringLiteral(
    "Este software es gratuito y se distribuye como \"adware\", por lo que muestra publicidad "
    "mientras se está ejecutando.");
const QString Paragraph4 = QStringLiteral(
    "Aunque ha sido probado con éxito en otras resoluciones, está optimizado para una "
    "resolución de 1024 x 768.");
const QString Paragraph5 = QStringLiteral(
    "VELSKORA no ofrece soporte técnico alguno del software de marcador. No se atenderán "
    "peticiones de modificación del software. Sin embargo, se aceptan sugerencias para futuras "
    "versiones. Envíe sus sugerencias al correo electrónico sugerencias@velskora.example.");

// A terms window made as the program makes it, on the heap; it deletes itself
// when closed, and whatever is left is deleted with the fixture.
struct Terms
{
    explicit Terms(float twipsPerPixel = 15)
        : window(new FrmSplash(TwipsGeometry(twipsPerPixel, twipsPerPixel)))
    {
    }
    // If the window has already deleted itself, the pointer is null and the delete does nothing.
    ~Terms() { delete window.data(); }
    Terms(const Terms &) = delete;
    Terms &operator=(const Terms &) = delete;

    // Usable only while the window exists. After a close, tests look at the window member itself
    // instead.
    FrmSplash *operator->() const { return window.data(); }

    // Waits for activation because key presses reach a focus widget only in an active window.
    // Gives false if the wait times out, so callers wrap it in QVERIFY.
    bool open()
    {
        window->showModal(QGuiApplication::primaryScreen());
        return QTest::qWaitForWindowActive(window.data());
    }
    QWidget *focus() const { return QApplication::focusWidget(); }
    // The key goes to the native window, not to a chosen widget, so Qt routes it to whatever has
    // the focus and Tab walks the real focus order. The window must have been opened first, or
    // there is no handle.
    void press(Qt::Key key) { QTest::keyClick(window->windowHandle(), key); }
    void clickCheckBox()
    {
        // On the mark itself: a click beside the caption's text would miss the box.
        QStyleOptionButton option;
        // Copies the check box's rectangle, font and state, from which the style works out where
        // it draws the mark.
        option.initFrom(window->Check1);
        const QRect mark = window->Check1->style()->subElementRect(
            QStyle::SE_CheckBoxIndicator, &option, window->Check1);
        QTest::mouseClick(window->Check1, Qt::LeftButton, {}, mark.center());
    }

    QPointer<FrmSplash> window;
};

} // namespace

class TestTerms : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this before each test function and each data row, so no answer left from
    // elsewhere acts on the windows opened here.
    void init() { FrmSplash::setAnswerForTests({}); }

    void composedText();
    void composedTextShowsOneParagraphPerLine();
    void accentsAndQuotesSurvive();
    void paragraphLabelsAreNeverShown();
    void windowSizeFollowsTwipsPerPixel_data();
    void windowSizeFollowsTwipsPerPixel();
    void resizingMovesNothingInside();
    void windowStandsAloneWithCloseBox();
    void whiteBehindTheControls();
    void opensCentredAndModal();
    void closeButtonDisabledAtFirst();
    void tickingEnablesCloseButtonForGood_data();
    void tickingEnablesCloseButtonForGood();
    void focusOrderPassesOverDisabledButton();
    void closeButtonUnloads();
    void closeBoxUnloadsWithoutTick();
    void typedTextIsLostWithTheWindow();
};

void TestTerms::composedText()
{
    Terms terms;
    const QString pair = QStringLiteral("\r\n\r\n");
    // The last paragraph is followed by its two line breaks too, just like the others.
    QCOMPARE(terms->Text1->text(), Paragraph1 + pair + Paragraph2 + pair + Paragraph3 + pair
                                       + Paragraph4 + pair + Paragraph5 + pair);
}

void TestTerms::composedTextShowsOneParagraphPerLine()
{
    // The editor shows each CR LF pair as one break: no CR is left in what it
    // draws, and the paragraphs stand on every other line with an empty line after each.
    Terms terms;
    QVERIFY(!terms->Text1->toPlainText().contains(u'\r'));
    const QTextDocument *doc = terms->Text1->document();
    const QStringList paragraphs{Paragraph1, Paragraph2, Paragraph3, Paragraph4, Paragraph5};
    // Five paragraphs with two breaks each make 10 breaks, which separate 11 blocks.
    QCOMPARE(doc->blockCount(), 11);
    for (int i = 0; i < paragraphs.size(); ++i) {
        // Paragraph i stands in block 2i: the last, i = 4, is block 8 with empty block 9 after it.
        // Block 10 is left for the check below the loop.
        QCOMPARE(doc->findBlockByNumber(2 * i).text(), paragraphs[i]);
        QCOMPARE(doc->findBlockByNumber(2 * i + 1).text(), QString());
    }
    QCOMPARE(doc->lastBlock().text(), QString());
}

void TestTerms::accentsAndQuotesSurvive()
{
    // Spelled by code point, so a source read in the wrong character set shows here.
    Terms terms;
    // The paragraph constants hold their accents as typed, so a misreading shared by both sources
    // could pass composedText(); escapes do not depend on the character set.
    QVERIFY(terms->Label1->text().contains(QStringLiteral("dise\u00F1ado")));
    QVERIFY(terms->Label4->text().contains(QStringLiteral("\u00E9xito")));
    QVERIFY(terms->Check1->text().contains(QStringLiteral("le\u00EDdo")));
    QVERIFY(terms->Label3->text().contains(QStringLiteral("\u0022adware\u0022")));
    QVERIFY(terms->Label5->text().endsWith(QStringLiteral("@velskora.example.")));
}

void TestTerms::paragraphLabelsAreNeverShown()
{
    Terms terms;
    QVERIFY(terms.open());
    for (QLabel *label :
         {terms->Label1, terms->Label2, terms->Label3, terms->Label4, terms->Label5}) {
        // Both are asked after opening: isHidden() shows that the label itself is hidden, not
        // merely waiting for its window to appear.
        QVERIFY(label->isHidden());
        QVERIFY(!label->isVisible());
    }
    QVERIFY(terms->Text1->isVisible());
    QVERIFY(terms->Check1->isVisible());
    QVERIFY(terms->CmdAceptar->isVisible());
}

void TestTerms::windowSizeFollowsTwipsPerPixel_data()
{
    QTest::addColumn<float>("twipsPerPixel");
    QTest::addColumn<QSize>("inner");
    QTest::addColumn<QRect>("textBox");
    QTest::newRow("96 dpi") << 15.0F << QSize(565, 395) << QRect(10, 12, 543, 347);
    // The window is 8475 by 5925 twips. Divided by 12 that is 706.25 by 493.75, which rounds to
    // the nearest pixel as 706 by 494; divided by 15 it is exactly 565 by 395.
    QTest::newRow("120 dpi") << 12.0F << QSize(706, 494) << QRect(13, 15, 679, 434);
}

void TestTerms::windowSizeFollowsTwipsPerPixel()
{
    QFETCH(float, twipsPerPixel);
    QFETCH(QSize, inner);
    QFETCH(QRect, textBox);
    Terms terms(twipsPerPixel);
    QCOMPARE(terms->size(), inner);
    QCOMPARE(terms->Text1->geometry(), textBox);
    // The twips size must stay exact at both scales. Working back from pixels would fail at 12,
    // where 706 x 12 gives 8472.
    QCOMPARE(terms->twips().width(terms.window), 8475.0F);
    QCOMPARE(terms->twips().height(terms.window), 5925.0F);
}

void TestTerms::resizingMovesNothingInside()
{
    Terms terms;
    QVERIFY(terms.open());
    // Taken after opening, so that changes made by showing the window are not mistaken for effects
    // of the resize.
    const QList<QRect> before{terms->Text1->geometry(), terms->Check1->geometry(),
                              terms->CmdAceptar->geometry()};
    terms->resize(900, 700);
    // The window system may apply the new size late, so this waits for it before the second
    // reading.
    QTRY_COMPARE(terms->size(), QSize(900, 700));
    const QList<QRect> after{terms->Text1->geometry(), terms->Check1->geometry(),
                             terms->CmdAceptar->geometry()};
    QCOMPARE(after, before);
}

void TestTerms::windowStandsAloneWithCloseBox()
{
    Terms terms;
    QCOMPARE(terms->windowTitle(), QStringLiteral("Condiciones de uso"));
    QVERIFY(terms->isWindow());
    QCOMPARE(terms->parentWidget(), nullptr);
    const Qt::WindowFlags flags = terms->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
}

void TestTerms::whiteBehindTheControls()
{
    // As drawn: the window around the text box, and the check box beyond its caption.
    Terms terms;
    const QImage window = terms->grab().toImage();
    // At 15 twips per pixel the text box starts at (10, 12), so (4, 4) lies in the bare margin.
    QCOMPARE(window.pixelColor(4, 4), QColor(Qt::white));
    const QImage box = terms->Check1->grab().toImage();
    QCOMPARE(box.pixelColor(box.width() - 3, box.height() / 2), QColor(Qt::white));
}

void TestTerms::opensCentredAndModal()
{
    Terms terms;
    QVERIFY(terms.open());
    QCOMPARE(terms->windowModality(), Qt::ApplicationModal);
    QCOMPARE(QApplication::activeModalWidget(), terms.window.data());
    const QPoint screenCentre = QGuiApplication::primaryScreen()->geometry().center();
    const QPoint centre = terms->geometry().center();
    // QRect::center() rounds to whole pixels, so an odd and an even size can differ by one even
    // when well centred.
    QVERIFY2(qAbs(centre.x() - screenCentre.x()) <= 1 && qAbs(centre.y() - screenCentre.y()) <= 1,
             qPrintable(QStringLiteral("centre %1,%2").arg(centre.x()).arg(centre.y())));
}

void TestTerms::closeButtonDisabledAtFirst()
{
    Terms terms;
    QVERIFY(terms.open());
    QVERIFY(!terms->CmdAceptar->isEnabled());
    QCOMPARE(terms->Check1->checkState(), Qt::Unchecked);
    QTest::mouseClick(terms->CmdAceptar, Qt::LeftButton);
    // Lets queued events run, so a close or deletion set off by the click would show in the checks
    // that follow.
    QTest::qWait(0);
    QVERIFY(!terms.window.isNull());
    QVERIFY(terms->isVisible());
}

void TestTerms::tickingEnablesCloseButtonForGood_data()
{
    QTest::addColumn<bool>("byKeyboard");
    QTest::newRow("click") << false;
    QTest::newRow("space bar") << true;
}

void TestTerms::tickingEnablesCloseButtonForGood()
{
    QFETCH(bool, byKeyboard);
    Terms terms;
    QVERIFY(terms.open());
    // One sequence of checks serves both rows; only the way of toggling differs. The space bar
    // acts on the focused widget, which is why the keyboard row first tabs to the check box.
    const auto toggle = [&] {
        if (byKeyboard)
            terms.press(Qt::Key_Space);
        else
            terms.clickCheckBox();
    };
    if (byKeyboard) {
        terms.press(Qt::Key_Tab); // from the text box to the check box
        QCOMPARE(terms.focus(), terms->Check1);
    }
    toggle();
    QCOMPARE(terms->Check1->checkState(), Qt::Checked);
    QVERIFY(terms->CmdAceptar->isEnabled());
    toggle();
    QCOMPARE(terms->Check1->checkState(), Qt::Unchecked);
    // Unticking must not disable the button again: the first tick enables it for as long as the
    // window lives.
    QVERIFY(terms->CmdAceptar->isEnabled());
    toggle();
    QCOMPARE(terms->Check1->checkState(), Qt::Checked);
    QVERIFY(terms->CmdAceptar->isEnabled());
}

void TestTerms::focusOrderPassesOverDisabledButton()
{
    Terms terms;
    QVERIFY(terms.open());
    QCOMPARE(terms.focus(), terms->Text1);
    // Tab has to leave the text box here rather than type a tab character into it.
    terms.press(Qt::Key_Tab);
    QCOMPARE(terms.focus(), terms->Check1);
    terms.press(Qt::Key_Tab);
    // With the button disabled the order has two stops, so a second Tab comes back to the text
    // box.
    QCOMPARE(terms.focus(), terms->Text1);
    // Once enabled, the button takes its place at the head of the order.
    terms.press(Qt::Key_Tab);
    // Ticks the focused check box, which enables the button. The next Tab wraps from the check box
    // to the button, and one more reaches the text box.
    terms.press(Qt::Key_Space);
    terms.press(Qt::Key_Tab);
    QCOMPARE(terms.focus(), terms->CmdAceptar);
    terms.press(Qt::Key_Tab);
    QCOMPARE(terms.focus(), terms->Text1);
}

void TestTerms::closeButtonUnloads()
{
    Terms terms;
    QVERIFY(terms.open());
    terms.clickCheckBox();
    QTest::mouseClick(terms->CmdAceptar, Qt::LeftButton);
    // Waits for the deletion, not just for the window to hide; the check after it shows that the
    // application is no longer blocked by a modal window.
    QTRY_VERIFY(terms.window.isNull());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void TestTerms::closeBoxUnloadsWithoutTick()
{
    Terms terms;
    QVERIFY(terms.open());
    // What the window manager sends when the title bar's close box is clicked.
    QCloseEvent close;
    // Sent to the native window rather than the widget, so it takes the same path as a real close
    // request. Acceptance shows that the unticked box does not hold the window open.
    QCoreApplication::sendEvent(terms->windowHandle(), &close);
    QVERIFY(close.isAccepted());
    QTRY_VERIFY(terms.window.isNull());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void TestTerms::typedTextIsLostWithTheWindow()
{
    // The temporary window lives until the end of this statement, long enough for its text to be
    // copied out.
    const QString composed = Terms()->Text1->text();
    {
        Terms terms;
        QVERIFY(terms.open());
        QCOMPARE(terms.focus(), terms->Text1);
        // Puts the cursor ahead of the composed text, so the expected result is simply the typed
        // part followed by the original.
        terms->Text1->moveCursor(QTextCursor::Start);
        QTest::keyClicks(terms->Text1, QStringLiteral("Hola"));
        QTest::keyClick(terms->Text1, Qt::Key_Return);
        // A typed line break reads back as a CR LF pair, like the composed ones.
        QCOMPARE(terms->Text1->text(), QStringLiteral("Hola\r\n") + composed);
        terms->close();
        // The edited window must be gone before the next is made, so that the new text owes
        // nothing to a window still alive.
        QTRY_VERIFY(terms.window.isNull());
    }
    Terms again;
    QCOMPARE(again->Text1->text(), composed);
}

// Supplies main() with a QApplication, which widgets need. The moc include below is needed because
// the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestTerms)
#include "tst_terms.moc"
