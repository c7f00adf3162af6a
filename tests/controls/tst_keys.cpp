// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard: keys reach the scoreboard through its window as a person's
// typing does. While the panel is hidden the key table drives the commands,
// and the hidden panel's boxes and options never take a key; while it is open
// its boxes keep their keys; while the terms window is open it keeps them all.
#include "keys/keylegend.h"
#include "mainwindow/toolkit/framecontrol.h"
#include "mainwindow/toolkit/imagecontrol.h"
#include "support/operatorstates.h"
#include "support/windowfixture.h"
#include "terms/frmsplash.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QThread>
#include <QTimerEvent>
#include <QWindow>

#include <functional>

Q_DECLARE_METATYPE(Command)

class TestKeys : public QObject
{
    Q_OBJECT
private slots:
    void hiddenPanelTakesNoKeys_data();
    void hiddenPanelTakesNoKeys();
    void commandKeys_data();
    void commandKeys();
    void bannerCoversForThePointerOnly();
    void termsWindowKeepsTheKeys();
    void panelKeepsItsKeys();
    void returnClosesPanelAsItsCross_data();
    void returnClosesPanelAsItsCross();
    void autoRepeatRepeatsNothing_data();
    void autoRepeatRepeatsNothing();
    void legendShowsForFiveSeconds();
    void anyKeyHidesLegend_data();
    void anyKeyHidesLegend();
    void legendLeavesPointerAlone();
};

namespace {

// A scoreboard shown and active, its terms of use already answered, so keys
// typed into its window go where the focus sends them.
struct ActiveWindow : WindowFixture
{
    ActiveWindow()
    {
        window->activated = -1;
        window->show();
        window->activateWindow();
        active = QTest::qWaitForWindowActive(window.get());
    }

    // A key pressed and released on the window, routed as a real one.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // A few milliseconds apart, as no hand is faster: a press in the same
        // millisecond as the release before it counts as the keyboard's repeat.
        QThread::msleep(2);
        QTest::keyClick(window->windowHandle(), key, modifiers);
    }

    // A key held down: its first press, then the presses the keyboard repeats.
    // Repeats come marked as such, or (as X11 may deliver them) unmarked,
    // each after a release with the same time stamp.
    void hold(Qt::Key key, int repeats, bool marked = true)
    {
        const auto send = [this, key](QEvent::Type type, bool autoRepeat, quint64 at) {
            QKeyEvent event(type, key, Qt::NoModifier, QString(), autoRepeat);
            event.setTimestamp(at);
            QCoreApplication::sendEvent(window.get(), &event);
        };
        send(QEvent::KeyPress, false, 1000);
        for (int i = 1; i <= repeats; ++i) {
            if (!marked)
                send(QEvent::KeyRelease, false, 1000 + 40 * i);
            send(QEvent::KeyPress, marked, 1000 + 40 * i);
        }
        send(QEvent::KeyRelease, false, 1000 + 40 * repeats + 30);
    }

    bool active = false;
};

// What the scoreboard shows and sounds after `act` in `state`, and on the two
// ticks after it.
QString transcript(const QString &state, const std::function<void(ActiveWindow &)> &act)
{
    ActiveWindow f;
    f.configure("2", "3", "1");
    reach(f, state);
    f.heard();
    act(f);
    return transcriptOf(f, 2);
}

// Makes a timer fire now, as if its time had passed.
void fire(QTimer &timer)
{
    QVERIFY(timer.isActive());
    QTimerEvent event(timer.timerId());
    QCoreApplication::sendEvent(&timer, &event);
}

} // namespace

void TestKeys::hiddenPanelTakesNoKeys_data()
{
    QTest::addColumn<QString>("closeBy");
    QTest::addColumn<QString>("focusOn");
    QTest::addColumn<Qt::Key>("key");
    for (const char *closeBy : {"cross", "start"}) {
        for (const char *focusOn : {"prep", "option"}) {
            const std::pair<const char *, Qt::Key> keys[] = {
                {"5", Qt::Key_5}, {"0", Qt::Key_0}, {"up", Qt::Key_Up}, {"down", Qt::Key_Down},
                {"left", Qt::Key_Left}, {"right", Qt::Key_Right}, {"backspace", Qt::Key_Backspace},
            };
            for (const auto &[name, key] : keys)
                QTest::addRow("%s, focus on %s, %s", closeBy, focusOn, name) << closeBy << focusOn << key;
        }
    }
}

void TestKeys::hiddenPanelTakesNoKeys()
{
    QFETCH(QString, closeBy);
    QFETCH(QString, focusOn);
    QFETCH(Qt::Key, key);
    ActiveWindow f;
    QVERIFY(f.active);
    frmTimer &w = f.w();
    w.onCmdConfigClick();
    // The focus where the operator left it: in the preparation box, or on the
    // option "CD" after choosing it with the pointer.
    w.OptTurnoCD->setChecked(true);
    (focusOn == u"prep" ? static_cast<QWidget *>(w.TxtPrep) : w.OptTurnoCD)->setFocus();
    if (focusOn == u"prep")
        w.TxtPrep->end(false);
    closeBy == u"cross" ? w.onImgcerrardatosClick() : w.onCmdStartClick();
    QVERIFY(w.FraDatos->isHidden());

    f.press(key);
    f.press(key);
    QCOMPARE(w.TxtPrep->text(), QStringLiteral("20"));
    QCOMPARE(w.TxtSegundos->text(), QStringLiteral("120"));
    QCOMPARE(w.TxtAviso->text(), QStringLiteral("30"));
    QVERIFY(w.OptTurnoCD->isChecked());
    QCOMPARE(QApplication::focusWidget(), nullptr);
}

void TestKeys::commandKeys_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("does"); // a command's name, or "nothing"
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const struct
    {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char *does;
    } keys[] = {
        {"S", Qt::Key_S, none, "start"},
        {"Shift+S", Qt::Key_S, Qt::ShiftModifier, "start"},
        {"Return", Qt::Key_Return, none, "start"},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, "start"},
        {"F5", Qt::Key_F5, none, "start"},
        {"Shift+F5", Qt::Key_F5, Qt::ShiftModifier, "start"},
        {"Space", Qt::Key_Space, none, "pause"},
        {"P", Qt::Key_P, none, "pause"},
        {"Pause", Qt::Key_Pause, none, "pause"},
        {"B", Qt::Key_B, none, "pause"},
        {"period", Qt::Key_Period, none, "pause"},
        {"N", Qt::Key_N, none, "next"},
        {"Right", Qt::Key_Right, none, "next"},
        {"Page Down", Qt::Key_PageDown, none, "next"},
        {"F", Qt::Key_F, none, "finish"},
        {"End", Qt::Key_End, none, "finish"},
        {"R", Qt::Key_R, none, "pickup"},
        {"Page Up", Qt::Key_PageUp, none, "pickup"},
        {"C", Qt::Key_C, none, "config"},
        {"F2", Qt::Key_F2, none, "config"},
        {"E", Qt::Key_E, none, "emergency"},
        {"Shift+E", Qt::Key_E, Qt::ShiftModifier, "emergency"},
        {"Ctrl+E", Qt::Key_E, Qt::ControlModifier, "nothing"},
        {"Ctrl+Q", Qt::Key_Q, Qt::ControlModifier, "quit"},
        {"Q alone", Qt::Key_Q, none, "nothing"},
        {"Escape", Qt::Key_Escape, none, "nothing"},
        {"Shift+Escape", Qt::Key_Escape, Qt::ShiftModifier, "nothing"},
        {"Ctrl+S", Qt::Key_S, Qt::ControlModifier, "nothing"},
        {"Alt+F5", Qt::Key_F5, Qt::AltModifier, "nothing"},
        {"Left", Qt::Key_Left, none, "nothing"},
        {"Up", Qt::Key_Up, none, "nothing"},
        {"digit 5", Qt::Key_5, none, "nothing"},
        {"Tab", Qt::Key_Tab, none, "nothing"},
        {"Delete", Qt::Key_Delete, none, "nothing"},
    };
    for (const char *state : {"idle", "running", "stopped"}) {
        for (const auto &k : keys)
            QTest::addRow("%s, %s", state, k.name) << state << k.key << k.modifiers << k.does;
    }
}

void TestKeys::commandKeys()
{
    QFETCH(QString, state);
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, does);
    const std::optional<Command> command = commandFromName(does);
    bool available = false;
    const QString pressed = transcript(state, [&](ActiveWindow &f) {
        QVERIFY(f.active);
        available = command && f.w().isAvailable(*command);
        f.press(key, modifiers);
    });
    // A key acts exactly as its command, when the command's image is offered,
    // and otherwise does nothing at all.
    const QString expected = transcript(state, [&](ActiveWindow &f) {
        if (available)
            QVERIFY(f.w().perform(*command));
    });
    QCOMPARE(pressed, expected);
    if (!available)
        return;
    QCOMPARE_NE(expected, transcript(state, [](ActiveWindow &) {}));
}

void TestKeys::bannerCoversForThePointerOnly()
{
    ActiveWindow f;
    QVERIFY(f.active);
    f.w().ImgBanner->show();
    f.press(Qt::Key_F5);
    QCOMPARE(f.state().running, qint16(1));
    QVERIFY(!f.w().ImgBanner->isHidden()); // the key leaves the banner as it is
    f.tick();
    f.press(Qt::Key_End);
    QCOMPARE(f.state().running, qint16(0));
    QCOMPARE(f.commands(), QStringList({"Start", "PickUp"}));
}

void TestKeys::termsWindowKeepsTheKeys()
{
    WindowFixture f;
    QPointer<FrmSplash> terms;
    FrmSplash::setAnswerForTests([&terms](FrmSplash &shown) { terms = &shown; });
    f.w().show();
    f.w().activateWindow();
    QTRY_VERIFY(terms);
    QVERIFY(QTest::qWaitForWindowActive(terms));
    // Keys at the scoreboard's window reach nothing while the terms are open.
    for (Qt::Key key : {Qt::Key_S, Qt::Key_F5, Qt::Key_C, Qt::Key_F1, Qt::Key_R})
        QTest::keyClick(f.w().windowHandle(), key);
    QTest::keyClick(f.w().windowHandle(), Qt::Key_Q, Qt::ControlModifier);
    // Keys typed into the terms window go to its own controls, as ever.
    terms->Check1->setFocus();
    QTest::keyClick(terms->windowHandle(), Qt::Key_Space);
    QVERIFY(terms->Check1->isChecked());
    QTest::keyClick(terms->windowHandle(), Qt::Key_S);
    QTest::keyClick(terms->windowHandle(), Qt::Key_Q, Qt::ControlModifier);
    QCOMPARE(f.state().running, qint16(0));
    QVERIFY(f.w().keyLegend->isHidden());
    QVERIFY(f.w().FraDatos->isHidden());
    QVERIFY(!f.w().isUnloaded());
    QVERIFY(terms->isVisible());
    QCOMPARE(f.heard(), QString());
    terms->close();
    FrmSplash::setAnswerForTests([](FrmSplash &shown) { shown.close(); });
}

void TestKeys::panelKeepsItsKeys()
{
    ActiveWindow f;
    QVERIFY(f.active);
    frmTimer &w = f.w();
    f.press(Qt::Key_C);
    QVERIFY(!w.FraDatos->isHidden());
    QCOMPARE(QApplication::focusWidget(), w.TxtPrep);
    // Letters and digits that are commands elsewhere are typing here.
    f.press(Qt::Key_A, Qt::ControlModifier);
    f.press(Qt::Key_1);
    f.press(Qt::Key_S);
    f.press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w.TxtSegundos);
    f.press(Qt::Key_A, Qt::ControlModifier);
    f.press(Qt::Key_9);
    f.press(Qt::Key_0);
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_F1, Qt::Key_PageDown, Qt::Key_End})
        f.press(key);
    QCOMPARE(w.TxtPrep->text(), QStringLiteral("1s"));
    QCOMPARE(w.TxtSegundos->text(), QStringLiteral("90"));
    // The option group keeps its arrow keys: they choose, they do not skip.
    f.press(Qt::Key_Tab);
    f.press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w.OptTurnoAb);
    f.press(Qt::Key_Down);
    QVERIFY(!w.OptTurnoAb->isChecked());
    QVERIFY(!w.FraDatos->isHidden());
    QVERIFY(w.keyLegend->isHidden());
    QCOMPARE(w.sequence().state().running, qint16(0));
    QCOMPARE(f.number(), QStringLiteral("120")); // nothing applied yet
    QCOMPARE(f.heard(), QString());
}

void TestKeys::returnClosesPanelAsItsCross_data()
{
    QTest::addColumn<QString>("prep");
    QTest::addColumn<QString>("shoot");
    QTest::addColumn<bool>("refused");
    QTest::newRow("accepted") << "15" << "90" << false;
    QTest::newRow("refused shooting time") << "15" << "40000" << true;
    QTest::newRow("refused preparation") << "-40000" << "90" << true;
}

void TestKeys::returnClosesPanelAsItsCross()
{
    QFETCH(QString, prep);
    QFETCH(QString, shoot);
    QFETCH(bool, refused);
    const auto closeWith = [&](const std::function<void(ActiveWindow &)> &close) {
        ActiveWindow f;
        f.w().onCmdConfigClick();
        f.setTimes(prep, shoot, "30");
        f.w().OptTurnoCD->setChecked(true);
        f.w().TxtSegundos->setFocus();
        close(f);
        if (!f.w().FraDatos->isHidden())
            close(f); // a refused time stays refused
        const QWidget *focused = QApplication::focusWidget();
        return snapshot(f) + QStringLiteral(" | focus ")
               + (focused ? focused->metaObject()->className() : "none")
               + QStringLiteral(" prep %1 shoot %2").arg(f.state().prepSeconds).arg(f.state().shootSeconds);
    };
    const QString byReturn = closeWith([](ActiveWindow &f) { f.press(Qt::Key_Return); });
    const QString byEnter = closeWith([](ActiveWindow &f) { f.press(Qt::Key_Enter, Qt::KeypadModifier); });
    const QString byCross = closeWith([](ActiveWindow &f) {
        QTest::mouseClick(f.w().Imgcerrardatos, Qt::LeftButton);
    });
    QCOMPARE(byReturn, byCross);
    QCOMPARE(byEnter, byCross);
    QCOMPARE(byCross.contains(QStringLiteral("panel open")), refused);
    QVERIFY(!byCross.contains(QStringLiteral("run 1")));
}

void TestKeys::autoRepeatRepeatsNothing_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<Qt::Key>("key");
    QTest::newRow("Space held: one pause") << "running" << Qt::Key_Space;
    QTest::newRow("B held: one pause") << "running" << Qt::Key_B;
    QTest::newRow("Page Up held: one call") << "idle" << Qt::Key_PageUp;
    QTest::newRow("F1 held: the legend stays") << "idle" << Qt::Key_F1;
}

void TestKeys::autoRepeatRepeatsNothing()
{
    QFETCH(QString, state);
    QFETCH(Qt::Key, key);
    const QString once = transcript(state, [key](ActiveWindow &f) { f.hold(key, 0); });
    const QString held = transcript(state, [key](ActiveWindow &f) { f.hold(key, 5); });
    QCOMPARE(held, once);
    const QString unmarked = transcript(state, [key](ActiveWindow &f) { f.hold(key, 5, false); });
    QCOMPARE(unmarked, once);
    // Pressed twice by hand, the key acts twice.
    const QString twice = transcript(state, [key](ActiveWindow &f) {
        f.hold(key, 0);
        f.hold(key, 0);
    });
    QCOMPARE_NE(twice, once);
}

void TestKeys::legendShowsForFiveSeconds()
{
    for (Qt::Key key : {Qt::Key_F1, Qt::Key_Question}) {
        ActiveWindow f;
        QVERIFY(f.active);
        KeyLegend *legend = f.w().keyLegend;
        const QString before = snapshot(f).replace(QStringLiteral("legend no"), QString());
        f.press(key);
        QVERIFY(legend->isVisible());
        // Over the whole footer and up from it as far as its rows need, in
        // front of everything, in letters a thirtieth of the screen high.
        const QRect footer = f.w().footerArea();
        QCOMPARE(legend->geometry().bottomLeft(), footer.bottomLeft());
        QCOMPARE(legend->width(), footer.width());
        QVERIFY(legend->height() >= footer.height());
        QVERIFY(legend->heightForWidth(legend->width()) <= legend->height());
        QCOMPARE(legend->font().pixelSize(), f.w().height() / 30);
        QVERIFY(f.w().childAt(legend->geometry().center()) != legend); // takes no pointer
        QCOMPARE(f.w().children().last(), legend);
        QVERIFY(legend->text().contains(QStringLiteral("Page Down")));
        QCOMPARE(snapshot(f).replace(QStringLiteral("legend yes"), QString()), before);
        QCOMPARE(legend->hideTimer().interval(), 5000);
        // A coarse timer ends the 5 s up to a quarter of a second early.
        QCOMPARE(legend->hideTimer().timerType(), Qt::PreciseTimer);
        fire(legend->hideTimer());
        QVERIFY(legend->isHidden());
    }
}

void TestKeys::anyKeyHidesLegend_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<QString>("does");
    QTest::newRow("F1 again") << Qt::Key_F1 << "nothing";
    QTest::newRow("?") << Qt::Key_Question << "nothing";
    QTest::newRow("Escape") << Qt::Key_Escape << "nothing";
    QTest::newRow("a key of no use") << Qt::Key_X << "nothing";
    QTest::newRow("R: also calls for the arrows") << Qt::Key_R << "pickup";
    QTest::newRow("S: also starts") << Qt::Key_S << "start";
}

void TestKeys::anyKeyHidesLegend()
{
    QFETCH(Qt::Key, key);
    QFETCH(QString, does);
    const QString pressed = transcript("idle", [key](ActiveWindow &f) {
        f.press(Qt::Key_F1);
        QVERIFY(f.w().keyLegend->isVisible());
        f.press(key);
    });
    const QString expected = transcript("idle", [&does](ActiveWindow &f) {
        if (const std::optional<Command> command = commandFromName(does))
            f.w().perform(*command);
    });
    QCOMPARE(pressed, expected);
}

void TestKeys::legendLeavesPointerAlone()
{
    // With the legend up, pointer moves over the footer reach the banner and
    // the bare footer as they always do.
    ActiveWindow f;
    QVERIFY(f.active);
    frmTimer &w = f.w();
    f.press(Qt::Key_F1);
    const QPoint display = w.FraPrincipal->mapTo(&w, QPoint(w.FraPrincipal->width() / 2, 20));
    const QPoint footer = w.FraPie->mapTo(&w, QPoint(w.FraPie->width() / 2, 5));
    QTest::mouseMove(w.windowHandle(), display);
    QCOMPARE(w.bannerArmed, qint16(1));
    QTest::mouseMove(w.windowHandle(), footer);
    QVERIFY(w.ImgBanner->isHidden());
    QVERIFY(w.keyLegend->isVisible());
}

QTEST_MAIN(TestKeys)
#include "tst_keys.moc"
