// SPDX-License-Identifier: GPL-3.0-or-later
// The operator's console: its buttons offered exactly when the footer offers
// the command, a console click acting as the footer click, its fields editing
// the panel, its miniature and words following what the audience sees, and
// the miniature painting only when that changes.
#include "console/consolewindow.h"
#include "console/miniature.h"
#include "console/panelsettings.h"
#include "mainwindow/toolkit/framecontrol.h"
#include "mainwindow/toolkit/imagecontrol.h"
#include "support/windowfixture.h"

#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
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
    void fieldsEditThePanel();
    void refusedTimeKeepsPanelOpen();
    void miniatureFollowsScoreboard();
    void miniaturePaintsOnlyOnChange();
    void panelSettingsStillWhileCounting();
    void nextInWords_data();
    void nextInWords();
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

// The states the operator meets, reached as the operator reaches them.
void reach(Console &f, const QString &state)
{
    frmTimer &w = f.w();
    if (state == u"panel open")
        w.onCmdConfigClick();
    if (state == u"idle" || state == u"panel open") {
        f.settle();
        return;
    }
    w.onCmdStartClick();
    if (state != u"started")
        f.tick();
    if (state == u"pause requested") {
        w.onCmdPauseClick();
    } else if (state == u"paused") {
        w.onCmdPauseClick();
        f.tick();
    } else if (state == u"stop pending") {
        w.onCmdStopClick();
    } else if (state == u"closed by next") {
        f.ticks(7); // into the second pair's preparation
        w.onCmdAvanceClick();
        f.tick();
    } else if (state == u"end over") {
        f.ticks(12);
    }
    f.settle();
}

const QStringList States = {"idle", "started", "running", "pause requested", "paused",
                            "stop pending", "panel open", "closed by next", "end over"};

// The footer images of the five commands, with their console commands.
const std::pair<Command, const char *> Commands[] = {
    {Command::Start, "Start"},   {Command::Pause, "Pause"},   {Command::Next, "Next"},
    {Command::Finish, "Finish"}, {Command::PickUp, "PickUp"},
};

ImageControl *imageOf(frmTimer &w, const QString &name)
{
    if (name == u"Start")
        return w.CmdStart;
    if (name == u"Pause")
        return w.CmdPause;
    if (name == u"Next")
        return w.CmdAvance;
    if (name == u"Finish")
        return w.CmdStop;
    if (name == u"PickUp")
        return w.CmdRecoger;
    return w.CmdConfig; // "Config": the cog
}

QPushButton *buttonOf(Console &f, const QString &name)
{
    for (const auto &[command, each] : Commands) {
        if (name == QLatin1String(each))
            return f.console->button(command);
    }
    return f.console->panelSettings()->cogButton();
}

// Everything a click can change, in one line.
QString snapshot(Console &f)
{
    frmTimer &w = f.w();
    return QStringLiteral("%1 | %2 | run %3 stop %4 next %5 pause %6 phase %7 | panel %8 "
                          "centre %9 | %10")
        .arg(f.screen(), f.commands().join(u','))
        .arg(w.sequence().state().running).arg(w.sequence().state().stopRequested).arg(w.sequence().state().advanceRequested).arg(w.sequence().state().pauseState).arg(w.sequence().state().phase)
        .arg(w.FraDatos->isHidden() ? "hidden" : "open", w.ImgBannerCentro->isHidden() ? "no" : "yes",
             w.isUnloaded() ? "unloaded" : "loaded");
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
    } else if (ImageControl *image = imageOf(f.w(), name); !image->isHidden()) {
        QTest::mouseClick(image, Qt::LeftButton);
    }
    f.settle();
    QStringList lines{snapshot(f) + QStringLiteral(" | heard ") + f.heard()};
    for (int i = 0; i < 3; ++i) {
        f.tick();
        lines << snapshot(f) + QStringLiteral(" | heard ") + f.heard();
    }
    return lines.join(u'\n');
}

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
    // The cog is never hidden; the panel's fields take input only while it is open.
    PanelSettings *panel = f.console->panelSettings();
    QVERIFY(panel->cogButton()->isEnabled());
    const bool open = !f.w().FraDatos->isHidden();
    QCOMPARE(open, state == u"panel open");
    for (QWidget *field : {static_cast<QWidget *>(panel->prep()), static_cast<QWidget *>(panel->seconds()),
                           static_cast<QWidget *>(panel->warning())})
        QCOMPARE(field->isEnabled(), open);
    for (QRadioButton *option : panel->options())
        QCOMPARE(option->isEnabled(), open);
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

void TestConsole::fieldsEditThePanel()
{
    Console f;
    frmTimer &w = f.w();
    PanelSettings *panel = f.console->panelSettings();
    QTest::mouseClick(panel->cogButton(), Qt::LeftButton);
    QVERIFY(!w.FraDatos->isHidden());
    QCOMPARE(panel->seconds()->text(), QStringLiteral("3"));

    panel->seconds()->clear();
    QTest::keyClicks(panel->seconds(), "45");
    QCOMPARE(w.TxtSegundos->text(), QStringLiteral("45"));
    QTest::mouseClick(panel->options().at(1), Qt::LeftButton, {}, QPoint(5, 5)); // CD
    QVERIFY(w.OptTurnoCD->isChecked());
    // Typing into the panel itself shows in the console.
    w.TxtPrep->setText(QStringLiteral("7"));
    QCOMPARE(panel->prep()->text(), QStringLiteral("7"));
    // A click on an option of the panel shows there too.
    w.OptCalentamiento->click();
    QVERIFY(panel->options().at(3)->isChecked());
    QTest::mouseClick(panel->options().at(1), Qt::LeftButton, {}, QPoint(5, 5));

    QTest::mouseClick(panel->cogButton(), Qt::LeftButton);
    f.settle();
    QVERIFY(w.FraDatos->isHidden());
    QCOMPARE(f.screen(), QStringLiteral("red [ 45] red CD"));
    QCOMPARE(w.sequence().state().prepSeconds, qint16(7));
    QVERIFY(!panel->seconds()->isEnabled());
}

void TestConsole::refusedTimeKeepsPanelOpen()
{
    Console f;
    frmTimer &w = f.w();
    PanelSettings *panel = f.console->panelSettings();
    QTest::mouseClick(panel->cogButton(), Qt::LeftButton);
    panel->seconds()->clear();
    QTest::keyClicks(panel->seconds(), "40000");
    QTest::mouseClick(panel->cogButton(), Qt::LeftButton);
    QVERIFY(!w.FraDatos->isHidden());
    QVERIFY(panel->seconds()->isEnabled());
    QVERIFY(!panel->seconds()->styleSheet().isEmpty()); // marked as the panel's box is
    QVERIFY(panel->prep()->styleSheet().isEmpty());
    panel->seconds()->clear();
    QTest::keyClicks(panel->seconds(), "40");
    QTest::mouseClick(panel->cogButton(), Qt::LeftButton);
    f.settle();
    QVERIFY(w.FraDatos->isHidden());
    QCOMPARE(f.screen(), QStringLiteral("red [ 40] red AB"));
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
    f.settle();
    QCOMPARE(f.console->nextWords(), words);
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
