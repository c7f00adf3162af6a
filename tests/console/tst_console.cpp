// SPDX-License-Identifier: GPL-3.0-or-later
// The operator's console: its buttons offered exactly when the footer offers
// the command, a console click acting as the footer click, its fields applying
// the board's settings without the panel, its miniature and words following what the audience sees, and
// the miniature painting only when that changes.
#include "console/consolewindow.h"
#include "console/emergencycontrols.h"
#include "console/miniature.h"
#include "console/panelsettings.h"
#include "mainwindow/toolkit/framecontrol.h"
#include "mainwindow/toolkit/imagecontrol.h"
#include "support/operatorstates.h"
#include "support/windowfixture.h"

#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <functional>

class TestConsole : public QObject
{
    Q_OBJECT
private slots:
    void buttonsFollowFooter_data();
    void buttonsFollowFooter();
    void nothingWhileTermsOpen();
    void clickActsAsFooterClick_data();
    void clickActsAsFooterClick();
    void fieldsApplyWithoutThePanel();
    void applyActsAsThePanel_data();
    void applyActsAsThePanel();
    void refusedFieldsApplyNothing_data();
    void refusedFieldsApplyNothing();
    void fieldsFollowTheOpenPanel();
    void editsDroppedWhenAnEndStarts();
    void warmupChosenStartsItsRotation();
    void refusedTimeKeepsPanelOpen();
    void miniatureFollowsScoreboard();
    void miniaturePaintsOnlyOnChange();
    void panelSettingsStillWhileCounting();
    void nextInWords_data();
    void nextInWords();
    void emergencyButton_data();
    void emergencyButton();
    void timeLeftSetWhileStopped();
    void closingConsoleLeavesScoreboard();
    void closingScoreboardClosesConsole();
};

namespace {

// A scoreboard with its console, the queued news of each change delivered.
struct Console : WindowFixture
{
    Console()
        : console(new ConsoleWindow(*window))
    {
        // Shown, so its buttons are laid out and take clicks where a person makes them.
        console->show();
        configure("2", "3", "1");
        settle();
    }
    void settle() { QCoreApplication::sendPostedEvents(); }
    void tick()
    {
        WindowFixture::tick();
        settle();
    }
    void ticks(int count)
    {
        for (int i = 0; i < count; ++i)
            tick();
    }
    ConsoleWindow *console;
};

const QStringList States = {"idle",         "started",        "running",  "pause requested",
                            "paused",       "stop pending",   "panel open", "closed by next",
                            "end over",     "stopped",        "stopped in a pause"};

// The footer images of the five commands, with their console commands.
const std::pair<Command, const char *> Commands[] = {
    {Command::Start, "Start"},   {Command::Pause, "Pause"},   {Command::Next, "Next"},
    {Command::Finish, "Finish"}, {Command::PickUp, "PickUp"},
};

QPushButton *buttonOf(Console &f, const QString &name)
{
    for (const auto &[command, each] : Commands) {
        if (name == QLatin1String(each))
            return f.console->button(command);
    }
    return f.console->panelSettings()->cogButton();
}

// What the scoreboard shows and sounds right after a click in `state` and on
// the three ticks after it. A hidden footer image takes no click.
QString transcript(const QString &state, const QString &name, bool fromConsole)
{
    Console f;
    reach(f, state);
    f.heard();
    if (fromConsole) {
        QTest::mouseClick(buttonOf(f, name), Qt::LeftButton);
    } else if (ImageControl *image = imageOf(f.w(), *commandFromName(name)); !image->isHidden()) {
        QTest::mouseClick(image, Qt::LeftButton);
    }
    f.settle();
    return transcriptOf(f, 3);
}

// Types into a console field as the operator does: all of it replaced.
void typeInto(QLineEdit *field, const QString &text)
{
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}

// Counts the times a widget is shown, whether or not its window is on screen.
struct ShowCounter : QObject
{
    int shown = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        shown += event->type() == QEvent::ShowToParent;
        return false;
    }
};

} // namespace

void TestConsole::buttonsFollowFooter_data()
{
    QTest::addColumn<QString>("state");
    for (const QString &state : States)
        QTest::newRow(qPrintable(state)) << state;
}

void TestConsole::buttonsFollowFooter()
{
    QFETCH(QString, state);
    Console f;
    reach(f, state);
    const QStringList offered = f.commands();
    for (const auto &[command, name] : Commands) {
        QVERIFY(f.console->button(command));
        QCOMPARE(f.console->button(command)->isEnabled(), offered.contains(QLatin1String(name)));
    }
    // The emergency stop's button is offered with it, while an end runs and
    // while the hall is stopped.
    const bool stopped = state.startsWith(QLatin1String("stopped"));
    QCOMPARE(f.console->button(Command::Emergency)->isEnabled(),
             offered.contains(QStringLiteral("Pause")) || stopped);
    // The cog is hidden only while the hall is stopped, and its button disabled
    // with it; the settings take input exactly while the footer offers Start
    // with the panel closed (the board idle).
    PanelSettings *panel = f.console->panelSettings();
    QCOMPARE(panel->cogButton()->isEnabled(), !stopped);
    QCOMPARE(f.w().CmdConfig->isHidden(), stopped);
    const bool open = !f.w().FraDatos->isHidden();
    QCOMPARE(open, state == u"panel open");
    const bool editable = !open && offered.contains(QStringLiteral("Start"));
    QCOMPARE(editable, state == u"idle" || state == u"stop pending" || state == u"closed by next"
                           || state == u"end over");
    for (QWidget *field : {static_cast<QWidget *>(panel->prep()), static_cast<QWidget *>(panel->seconds()),
                           static_cast<QWidget *>(panel->warning())})
        QCOMPARE(field->isEnabled(), editable);
    for (QRadioButton *option : panel->options())
        QCOMPARE(option->isEnabled(), editable);
}

void TestConsole::nothingWhileTermsOpen()
{
    Console f;
    f.console->show();
    QDialog terms(f.window.get());
    terms.setWindowModality(Qt::ApplicationModal);
    terms.show();
    f.settle();
    for (const auto &[command, name] : Commands)
        QVERIFY2(!f.console->button(command)->isEnabled(), name);
    QVERIFY(!f.console->panelSettings()->cogButton()->isEnabled());
    terms.close();
    f.settle();
    QVERIFY(f.console->button(Command::Start)->isEnabled());
    QVERIFY(f.console->button(Command::PickUp)->isEnabled());
    QVERIFY(!f.console->button(Command::Finish)->isEnabled());
    QVERIFY(f.console->panelSettings()->cogButton()->isEnabled());
}

void TestConsole::clickActsAsFooterClick_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("command");
    for (const QString &state : States) {
        for (const char *command : {"Start", "Pause", "Next", "Finish", "PickUp", "Config"})
            QTest::addRow("%s, %s", qPrintable(state), command) << state << QString::fromLatin1(command);
    }
}

void TestConsole::clickActsAsFooterClick()
{
    QFETCH(QString, state);
    QFETCH(QString, command);
    const QString byFooter = transcript(state, command, false);
    const QString byConsole = transcript(state, command, true);
    QCOMPARE(byConsole, byFooter);
}

void TestConsole::fieldsApplyWithoutThePanel()
{
    Console f;
    frmTimer &w = f.w();
    PanelSettings *panel = f.console->panelSettings();
    QCOMPARE(panel->seconds()->text(), QStringLiteral("3"));
    QVERIFY(!panel->applyButton()->isEnabled()); // nothing to apply yet
    ShowCounter panelShown;
    w.FraDatos->installEventFilter(&panelShown);

    typeInto(panel->seconds(), QStringLiteral("45"));
    typeInto(panel->prep(), QStringLiteral("7"));
    QTest::mouseClick(panel->options().at(1), Qt::LeftButton, {}, QPoint(5, 5)); // CD
    f.settle();
    // Nothing reaches the board before the operator confirms.
    QCOMPARE(f.screen(), QStringLiteral("red [  3] red AB"));
    QCOMPARE(w.TxtSegundos->text(), QStringLiteral("3"));
    QVERIFY(w.OptTurnoAb->isChecked());
    QVERIFY(panel->applyButton()->isEnabled());

    QTest::mouseClick(panel->applyButton(), Qt::LeftButton);
    f.settle();
    QCOMPARE(f.screen(), QStringLiteral("red [ 45] red CD"));
    QCOMPARE(panelShown.shown, 0);
    QVERIFY(w.FraDatos->isHidden());
    // The panel shows the applied settings when it next opens.
    QCOMPARE(w.TxtSegundos->text(), QStringLiteral("45"));
    QCOMPARE(w.TxtPrep->text(), QStringLiteral("7"));
    QVERIFY(w.OptTurnoCD->isChecked());
    QVERIFY(!panel->applyButton()->isEnabled());
    QCOMPARE(panel->seconds()->text(), QStringLiteral("45"));
    // The next end runs on them: a preparation of 7 for C and D.
    w.onCmdStartClick();
    f.tick();
    QCOMPARE(f.screen(), QStringLiteral("yellow [  7] yellow CD"));
}

void TestConsole::applyActsAsThePanel_data()
{
    QTest::addColumn<QString>("state");
    for (const char *state : {"idle", "stop pending", "closed by next", "end over"})
        QTest::newRow(state) << QString::fromLatin1(state);
}

void TestConsole::applyActsAsThePanel()
{
    // Settings applied from the console do what opening the panel, typing
    // them and closing it does, in every state the console takes them in:
    // on the screen, in the sequence and in the sounds, then and after.
    QFETCH(QString, state);
    const auto applied = [&state](bool viaConsole) {
        Console f;
        reach(f, state);
        f.heard();
        frmTimer &w = f.w();
        if (viaConsole) {
            PanelSettings *panel = f.console->panelSettings();
            typeInto(panel->prep(), QStringLiteral("1"));
            typeInto(panel->seconds(), QStringLiteral("5"));
            QTest::mouseClick(panel->options().at(1), Qt::LeftButton, {}, QPoint(5, 5)); // CD
            QTest::mouseClick(panel->applyButton(), Qt::LeftButton);
        } else {
            w.onCmdConfigClick();
            w.TxtPrep->setText(QStringLiteral("1"));
            w.TxtSegundos->setText(QStringLiteral("5"));
            w.OptTurnoCD->click();
            w.onCmdConfigClick();
        }
        f.settle();
        return transcriptOf(f, 3);
    };
    const QString byPanel = applied(false);
    QVERIFY2(byPanel.startsWith(u"red [  5] red CD"), qPrintable(byPanel));
    QCOMPARE(applied(true), byPanel);
}

void TestConsole::refusedFieldsApplyNothing_data()
{
    QTest::addColumn<QString>("prep");
    QTest::addColumn<QString>("seconds");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QString>("marked"); // the fields framed in red: p, s, w
    QTest::newRow("shooting over three digits") << "2" << "1000" << "1" << "s";
    QTest::newRow("preparation beyond a 16-bit count") << "40000" << "30" << "1" << "p";
    QTest::newRow("warning beyond a 16-bit count") << "2" << "30" << "40000" << "w";
    QTest::newRow("shooting not a whole number") << "2" << "1:30" << "1" << "s";
    QTest::newRow("all three") << "99999" << "-40000" << "1e9" << "psw";
}

void TestConsole::refusedFieldsApplyNothing()
{
    QFETCH(QString, prep);
    QFETCH(QString, seconds);
    QFETCH(QString, warning);
    QFETCH(QString, marked);
    Console f;
    frmTimer &w = f.w();
    PanelSettings *panel = f.console->panelSettings();
    typeInto(panel->prep(), prep);
    typeInto(panel->seconds(), seconds);
    typeInto(panel->warning(), warning);
    QTest::keyClick(panel->warning(), Qt::Key_Return); // Return applies, as the button does
    f.settle();
    QCOMPARE(f.screen(), QStringLiteral("red [  3] red AB"));
    QCOMPARE(w.TxtPrep->text(), QStringLiteral("2"));
    QVERIFY(w.FraDatos->isHidden());
    QVERIFY(!panel->note().isEmpty());
    const std::pair<QLineEdit *, QChar> fields[] = {
        {panel->prep(), u'p'}, {panel->seconds(), u's'}, {panel->warning(), u'w'}};
    for (const auto &[field, letter] : fields)
        QCOMPARE(!field->styleSheet().isEmpty(), marked.contains(letter));
    // Put right, they apply and the marks go.
    typeInto(panel->prep(), QStringLiteral("4"));
    typeInto(panel->seconds(), QStringLiteral("30"));
    typeInto(panel->warning(), QStringLiteral("5"));
    QTest::mouseClick(panel->applyButton(), Qt::LeftButton);
    f.settle();
    QCOMPARE(f.screen(), QStringLiteral("red [ 30] red AB"));
    QVERIFY(panel->note().isEmpty());
    for (const auto &[field, letter] : fields)
        QVERIFY2(field->styleSheet().isEmpty(), qPrintable(QString(letter)));
}

void TestConsole::fieldsFollowTheOpenPanel()
{
    Console f;
    frmTimer &w = f.w();
    PanelSettings *panel = f.console->panelSettings();
    typeInto(panel->seconds(), QStringLiteral("99")); // not applied: dropped when the panel opens
    QTest::mouseClick(panel->cogButton(), Qt::LeftButton);
    QVERIFY(!w.FraDatos->isHidden());
    QCOMPARE(panel->seconds()->text(), QStringLiteral("3"));
    QVERIFY(!panel->seconds()->isEnabled());
    // Typing and choosing in the panel itself shows in the console.
    w.TxtPrep->setText(QStringLiteral("7"));
    QCOMPARE(panel->prep()->text(), QStringLiteral("7"));
    w.OptCalentamiento->click();
    QVERIFY(panel->options().at(3)->isChecked());
    QTest::mouseClick(panel->cogButton(), Qt::LeftButton);
    f.settle();
    QVERIFY(w.FraDatos->isHidden());
    QCOMPARE(f.screen(), QStringLiteral("red [  3] red AB"));
    QVERIFY(panel->prep()->isEnabled());
    QCOMPARE(panel->prep()->text(), QStringLiteral("7"));
}

void TestConsole::editsDroppedWhenAnEndStarts()
{
    Console f;
    frmTimer &w = f.w();
    PanelSettings *panel = f.console->panelSettings();
    typeInto(panel->seconds(), QStringLiteral("99"));
    QVERIFY(panel->applyButton()->isEnabled());
    w.onCmdStartClick(); // a key or a clicker starts the end meanwhile
    f.settle();
    QCOMPARE(panel->seconds()->text(), QStringLiteral("3"));
    QVERIFY(!panel->applyButton()->isEnabled());
    f.ticks(13); // the end runs on the settings it had
    QCOMPARE(f.screen(), QStringLiteral("red [  3] red CD"));
    QVERIFY(panel->seconds()->isEnabled());
}

void TestConsole::warmupChosenStartsItsRotation()
{
    // After an end of two pairs the next starts with C and D; choosing the
    // warm-up in the console starts its rotation from A and B, as choosing it
    // in the panel does.
    for (const bool viaConsole : {false, true}) {
        Console f;
        frmTimer &w = f.w();
        w.onCmdStartClick();
        f.ticks(13);
        QCOMPARE(f.screen(), QStringLiteral("red [  3] red CD"));
        if (viaConsole) {
            PanelSettings *panel = f.console->panelSettings();
            QTest::mouseClick(panel->options().at(3), Qt::LeftButton, {}, QPoint(5, 5));
            QTest::mouseClick(panel->applyButton(), Qt::LeftButton);
        } else {
            w.onCmdConfigClick();
            w.OptCalentamiento->click();
            w.onCmdConfigClick();
        }
        f.settle();
        QVERIFY(w.FraDatos->isHidden());
        QVERIFY(w.OptCalentamiento->isChecked());
        w.onCmdStartClick();
        f.tick();
        QVERIFY2(f.screen().endsWith(u"AB"), qPrintable(f.screen()));
    }
}

void TestConsole::refusedTimeKeepsPanelOpen()
{
    // The console's cog closes the panel as the board's cog does: a refused
    // time keeps it open, marked there and here, with a word why.
    Console f;
    frmTimer &w = f.w();
    PanelSettings *panel = f.console->panelSettings();
    QTest::mouseClick(panel->cogButton(), Qt::LeftButton);
    w.TxtSegundos->setText(QStringLiteral("40000"));
    QTest::mouseClick(panel->cogButton(), Qt::LeftButton);
    QVERIFY(!w.FraDatos->isHidden());
    QVERIFY(!panel->seconds()->styleSheet().isEmpty()); // marked as the panel's box is
    QVERIFY(panel->prep()->styleSheet().isEmpty());
    QVERIFY(!panel->note().isEmpty());
    w.TxtSegundos->setText(QStringLiteral("40"));
    QTest::mouseClick(panel->cogButton(), Qt::LeftButton);
    f.settle();
    QVERIFY(w.FraDatos->isHidden());
    QCOMPARE(f.screen(), QStringLiteral("red [ 40] red AB"));
    QVERIFY(panel->seconds()->styleSheet().isEmpty());
    QVERIFY(panel->note().isEmpty());
}

void TestConsole::miniatureFollowsScoreboard()
{
    Console f;
    frmTimer &w = f.w();
    const auto same = [&f] {
        const VisibleScoreboard &mini = f.console->miniature()->displayed();
        QString lamp = mini.lamp == Red ? "red" : mini.lamp == Yellow ? "yellow" : "green";
        QString colour = mini.numberColor == Red ? "red" : mini.numberColor == Yellow ? "yellow" : "green";
        return QStringLiteral("%1 [%2] %3 %4").arg(lamp, mini.number, colour, mini.letters);
    };
    QCOMPARE(same(), f.screen());
    w.onCmdStartClick();
    for (int i = 0; i < 13; ++i) { // a whole end and the tick after it
        f.tick();
        QCOMPARE(same(), f.screen());
    }
    w.onCmdStartClick();
    f.ticks(3);
    w.onCmdPauseClick();
    f.tick();
    QCOMPARE(same(), f.screen());
    QCOMPARE(same(), QStringLiteral("red [  3] green CD"));
}

void TestConsole::miniaturePaintsOnlyOnChange()
{
    Console f;
    frmTimer &w = f.w();
    f.console->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.console));
    struct PaintCounter : QObject
    {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } counter;
    f.console->miniature()->installEventFilter(&counter);
    const auto paintsAfter = [&](const std::function<void()> &act) {
        QCoreApplication::processEvents();
        counter.paints = 0;
        act();
        QCoreApplication::processEvents();
        return counter.paints;
    };
    QCOMPARE(paintsAfter([&] { f.ticks(3); }), 0); // idle ticks change nothing
    QVERIFY(paintsAfter([&] { w.onCmdStartClick(); f.tick(); }) > 0);
    QVERIFY(paintsAfter([&] { f.tick(); }) > 0); // the count goes on
    w.onCmdPauseClick();
    f.tick();
    QCOMPARE(paintsAfter([&] { f.ticks(4); }), 0); // a pause holds the picture
    w.onCmdStopClick();
    // The centre banner is not part of the miniature's picture.
    QCOMPARE(paintsAfter([&] { f.settle(); }), 0);
}

void TestConsole::panelSettingsStillWhileCounting()
{
    // A counting second changes nothing of the panel's settings, so they
    // neither repaint nor take their style again: the console's cost per tick
    // is its miniature and its words.
    Console f;
    QVERIFY(QTest::qWaitForWindowExposed(f.console));
    f.w().onCmdStartClick();
    f.ticks(2);
    struct Counter : QObject
    {
        QStringList seen;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            const QEvent::Type type = event->type();
            if (type == QEvent::Paint || type == QEvent::StyleChange)
                seen << QStringLiteral("%1 %2").arg(watched->metaObject()->className()).arg(type);
            return false;
        }
    } counter;
    PanelSettings *panel = f.console->panelSettings();
    panel->installEventFilter(&counter);
    for (QWidget *child : panel->findChildren<QWidget *>())
        child->installEventFilter(&counter);
    QCoreApplication::processEvents();
    counter.seen.clear();
    f.ticks(3); // the preparation's last second and the shooting's first two
    QCoreApplication::processEvents();
    QCOMPARE(counter.seen, QStringList());
}

void TestConsole::nextInWords_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("ticks"); // after Start; -1: idle, never started
    QTest::addColumn<bool>("pause");
    QTest::addColumn<QString>("words");
    QTest::newRow("idle") << "AB" << -1 << false << "Idle; Start begins with preparation AB";
    QTest::newRow("idle, CD first") << "CD" << -1 << false << "Idle; Start begins with preparation CD";
    QTest::newRow("started") << "AB" << 0 << false << "Starting: preparation AB at the next second";
    QTest::newRow("preparation") << "AB" << 1 << false << "Preparation AB 2 s, then shooting";
    QTest::newRow("shooting") << "AB" << 3 << false << "Shooting AB 3 s, then preparation CD";
    QTest::newRow("paused shooting") << "AB" << 3 << true
                                     << "Paused: shooting AB 3 s, then preparation CD";
    QTest::newRow("stopped shooting") << "AB:stop" << 3 << false
                                      << "EMERGENCY STOP: shooting AB 3 s, then preparation CD";
    QTest::newRow("stopped in a pause") << "AB:stop" << 3 << true
                                        << "EMERGENCY STOP (paused): shooting AB 3 s, then preparation CD";
    QTest::newRow("stopped before the first second") << "AB:stop" << 0 << false
                                                     << "EMERGENCY STOP: Starting: preparation AB at the next second";
    QTest::newRow("last second of preparation") << "AB" << 2 << false
                                                << "Preparation AB 1 s, then shooting";
    QTest::newRow("change-over") << "AB" << 6 << false << "Shooting AB 0 s, then preparation CD";
    QTest::newRow("second preparation") << "AB" << 7 << false << "Preparation CD 2 s, then shooting";
    QTest::newRow("second shooting") << "AB" << 11 << false
                                     << "Shooting CD 1 s, then the end is over";
    QTest::newRow("end over") << "AB" << 13 << false << "Idle; Start begins with preparation CD";
    QTest::newRow("without ends, shooting") << "single" << 3 << false
                                            << "Shooting 3 s, then the end is over";
}

void TestConsole::nextInWords()
{
    QFETCH(QString, mode);
    QFETCH(int, ticks);
    QFETCH(bool, pause);
    QFETCH(QString, words);
    Console f;
    frmTimer &w = f.w();
    const bool stop = mode.endsWith(QLatin1String(":stop"));
    mode = mode.section(u':', 0, 0);
    if (mode != u"AB") {
        w.onCmdConfigClick();
        (mode == u"CD" ? w.OptTurnoCD : w.OptSinTurnos)->setChecked(true);
        w.onCmdConfigClick();
    }
    if (ticks >= 0) {
        w.onCmdStartClick();
        f.ticks(ticks);
    }
    if (pause) {
        w.onCmdPauseClick();
        f.tick();
    }
    if (stop)
        QVERIFY(w.perform(Command::Emergency));
    f.settle();
    QCOMPARE(f.console->nextWords(), words);
}

void TestConsole::emergencyButton_data()
{
    QTest::addColumn<QString>("state");
    for (const QString &state : States)
        QTest::newRow(qPrintable(state)) << state;
}

void TestConsole::emergencyButton()
{
    // The red button acts as the E key, and says what it will do.
    QFETCH(QString, state);
    const auto run = [&state](bool fromConsole) {
        Console f;
        reach(f, state);
        f.heard();
        QPushButton *button = f.console->button(Command::Emergency);
        const QString words = button->text();
        if (fromConsole)
            QTest::mouseClick(button, Qt::LeftButton);
        else
            QTest::keyClick(f.window.get(), Qt::Key_E);
        f.settle();
        return words + QLatin1Char('\n') + button->text() + QLatin1Char('\n') + transcriptOf(f, 2);
    };
    const QString byConsole = run(true);
    QCOMPARE(byConsole, run(false));
    const bool stopped = state.startsWith(QLatin1String("stopped"));
    QVERIFY(byConsole.startsWith(stopped ? QLatin1String("Resume\n") : QLatin1String("Emergency stop\n")));
}

void TestConsole::timeLeftSetWhileStopped()
{
    Console f;
    reach(f, "running");
    EmergencyControls *controls = f.console->emergencyControls();
    QVERIFY(!controls->timeLeft()->isEnabled());
    QVERIFY(!controls->setButton()->isEnabled());
    f.ticks(2); // the shooting shows 3
    QTest::mouseClick(f.console->button(Command::Emergency), Qt::LeftButton);
    f.settle();
    QCOMPARE(f.console->button(Command::Emergency)->text(), QStringLiteral("Resume"));
    QVERIFY(controls->timeLeft()->isEnabled());
    QCOMPARE(controls->timeLeft()->value(), 3);
    // The rules give 40 s an arrow: two arrows left.
    controls->timeLeft()->setValue(80);
    QTest::mouseClick(controls->setButton(), Qt::LeftButton);
    f.settle();
    QCOMPARE(f.screen(), QStringLiteral("red [ 80] red AB STOP"));
    QCOMPARE(f.console->miniature()->displayed().number, QStringLiteral(" 80"));
    f.heard();
    QTest::mouseClick(f.console->button(Command::Emergency), Qt::LeftButton);
    f.settle();
    QCOMPARE(f.screen(), QStringLiteral("green [ 80] green AB"));
    QCOMPARE(f.heard(), QStringLiteral("beep@0"));
    QVERIFY(!controls->timeLeft()->isEnabled());
    f.tick();
    QCOMPARE(f.screen(), QStringLiteral("green [ 79] green AB"));
}

void TestConsole::closingConsoleLeavesScoreboard()
{
    Console f;
    frmTimer &w = f.w();
    QPointer<ConsoleWindow> console = f.console;
    console->show();
    w.onCmdStartClick();
    QVERIFY(console->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(console.isNull());
    QVERIFY(!w.isUnloaded());
    f.ticks(2);
    QCOMPARE(f.screen(), QStringLiteral("yellow [  1] yellow AB")); // the end runs on
}

void TestConsole::closingScoreboardClosesConsole()
{
    Console f;
    QPointer<ConsoleWindow> console = f.console;
    f.w().show();
    console->show();
    QVERIFY(f.w().perform(Command::Quit));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(console.isNull() || !console->isVisible());
}

QTEST_MAIN(TestConsole)
#include "tst_console.moc"
