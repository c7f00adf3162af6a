// The keyboard: keys reach the scoreboard through the window, as a person's
// typing does, and the hidden panel's boxes and options never take them.
#include "mainwindow/toolkit/framecontrol.h"
#include "support/windowfixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QWindow>

class TestKeys : public QObject
{
    Q_OBJECT
private slots:
    void hiddenPanelTakesNoKeys_data();
    void hiddenPanelTakesNoKeys();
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
        QTest::keyClick(window->windowHandle(), key, modifiers);
    }

    bool active = false;
};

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

QTEST_MAIN(TestKeys)
#include "tst_keys.moc"
