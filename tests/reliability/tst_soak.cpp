// SPDX-License-Identifier: GPL-3.0-or-later
// Twelve hours of simulated use: the real scoreboard driven tick by tick
// through a seeded random mix of everything an operator can do. After every
// event what it shows (lamp, number, its colour, letters, commands, phase
// label) and what it sounds must be what a small model of the sequence,
// stepped beside it, predicts (reliability/soakmodel.h).
//
// TARVELON_SOAK_SEED repeats a run; TARVELON_SOAK_TICKS sets its length
// (43200, twelve hours of ticks, when unset).
#include "mainwindow/toolkit/beattimer.h"
#include "mainwindow/toolkit/framecontrol.h"
#include "mainwindow/toolkit/imagecontrol.h"
#include "reliability/soakmodel.h"
#include "reliability/support/instrumented.h"
#include "support/windowfixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>

#include <functional>

class TestSoak : public QObject
{
    Q_OBJECT
private slots:
    void twelveHoursOfUse();
};

namespace {

quint32 envNumber(const char *name, quint32 fallback)
{
    bool ok = false;
    const quint32 value = qEnvironmentVariable(name).toUInt(&ok);
    return ok ? value : fallback;
}

// Resident memory of this process in kB.
qint64 residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// The texts an operator might leave in a time box: good, odd and wrong.
const QStringList Times = {"2",  "3",   "1",      "0",     "5",   "20",  "120", "30",
                           "",   "-5",  "-32768", "32767", "40000", "99999999999",
                           "abc", "12.5", "1e3",  " 7 ",   "&H10", "1,5", "--3", "4\t"};

class Operator
{
public:
    Operator(frmTimer &w, SoakModel &model, quint32 seed)
        : m_w(w)
        , m_model(model)
        , m_random(seed)
    {
    }

    // How many events come between this tick and the last.
    int eventsBeforeTick() { return m_random.bounded(4); }

    // One event an operator can cause; returns its name.
    QString act()
    {
        const int pick = m_random.bounded(100);
        if (pick < 45)
            return click();
        if (pick < 75)
            return movePointer();
        if (pick < 90)
            return editTime();
        return chooseOption();
    }

private:
    QString click()
    {
        // Only what can be clicked: a hidden image takes no clicks.
        const struct
        {
            ImageControl *image;
            void (frmTimer::*handler)();
            std::function<void()> predicted;
        } commands[] = {
            {m_w.CmdStart, &frmTimer::onCmdStartClick, [&] { m_model.start(); }},
            {m_w.CmdPause, &frmTimer::onCmdPauseClick, [&] { m_model.pauseOrContinue(); }},
            {m_w.CmdStop, &frmTimer::onCmdStopClick, [&] { m_model.finish(); }},
            {m_w.CmdAvance, &frmTimer::onCmdAvanceClick, [&] { m_model.next(); }},
            {m_w.CmdRecoger, &frmTimer::onCmdRecogerClick, [&] { m_model.pickUp(); }},
            {m_w.CmdConfig, &frmTimer::onCmdConfigClick, [&] { m_model.config(!m_w.FraDatos->isHidden()); }},
            {m_w.Imgcerrardatos, &frmTimer::onImgcerrardatosClick, [&] { m_model.closePanel(); }},
        };
        const auto &command = commands[m_random.bounded(int(std::size(commands)))];
        if (command.image->isHidden() || (command.image == m_w.Imgcerrardatos && m_w.FraDatos->isHidden()))
            return QStringLiteral("-");
        command.predicted(); // before the click: the model reads the panel as the click finds it
        (m_w.*command.handler)();
        return command.image->toolTip().isEmpty() ? QStringLiteral("close panel") : command.image->toolTip();
    }

    QString movePointer()
    {
        switch (m_random.bounded(3)) {
        case 0:
            m_w.onFraPrincipalMouseMove();
            return QStringLiteral("move display");
        case 1:
            m_w.onImgBannerMouseMove();
            return QStringLiteral("move banner");
        default:
            m_w.onFraPieMouseMove();
            return QStringLiteral("move footer");
        }
    }

    QString editTime()
    {
        QLineEdit *boxes[] = {m_w.TxtPrep, m_w.TxtSegundos, m_w.TxtAviso};
        QLineEdit *box = boxes[m_random.bounded(3)];
        // Most of the time an operator goes on with a box the panel marked as refused.
        for (QLineEdit *marked : boxes) {
            if (!marked->styleSheet().isEmpty() && m_random.bounded(10) < 7)
                box = marked;
        }
        const QString text = Times[m_random.bounded(Times.size())];
        box->setText(text);
        return QStringLiteral("type \"%1\"").arg(text);
    }

    QString chooseOption()
    {
        QRadioButton *options[] = {m_w.OptTurnoAb, m_w.OptTurnoCD, m_w.OptSinTurnos,
                                   m_w.OptCalentamiento};
        QRadioButton *option = options[m_random.bounded(4)];
        // The options lie in the panel: reachable only while it is open.
        if (m_w.FraDatos->isHidden())
            return QStringLiteral("-");
        option->click();
        m_model.chose(option);
        return QStringLiteral("choose ") + option->text();
    }

    frmTimer &m_w;
    SoakModel &m_model;
    QRandomGenerator m_random;
};

const char *lampName(SoakModel::Lamp lamp)
{
    return lamp == SoakModel::Red ? "red" : lamp == SoakModel::Yellow ? "yellow" : "green";
}

LightColor lightOf(SoakModel::Lamp lamp)
{
    return lamp == SoakModel::Red ? Red : lamp == SoakModel::Yellow ? Yellow : Green;
}

// Where the window and the model part after an event; empty when they agree.
QString broken(WindowFixture &f, SoakModel &model)
{
    frmTimer &w = f.w();
    const QString predicted = QStringLiteral("%1 [%2] %3 %4")
                                  .arg(QLatin1String(lampName(model.lamp)), model.numberText(),
                                       QLatin1String(lampName(model.colour)), model.letters);
    if (f.screen() != predicted)
        return QStringLiteral("shows %1, expected %2").arg(f.screen(), predicted);
    if (f.numberColor() != lightOf(model.colour))
        return QStringLiteral("number colour %1").arg(quint32(f.numberColor()));
    const QStringList commands = f.commands();
    const QStringList expected = model.idleSet ? QStringList{"Start", "PickUp"}
                                               : QStringList{"Pause", "Next", "Finish"};
    if (commands != expected)
        return QStringLiteral("commands shown: %1, expected %2").arg(commands.join(u' '), expected.join(u' '));
    const QStringList heard = f.sound.take();
    const QStringList due = model.takeSounds();
    if (heard != due)
        return QStringLiteral("played [%1], expected [%2]").arg(heard.join(u' '), due.join(u' '));
    if (w.sequence().state().phase != model.phase || w.sequence().state().running != model.running)
        return QStringLiteral("phase %1 running %2, expected %3 and %4")
            .arg(w.sequence().state().phase)
            .arg(w.sequence().state().running)
            .arg(model.phase)
            .arg(model.running);
    if (w.isUnloaded())
        return QStringLiteral("the window was unloaded");
    return {};
}

// What the run went through: the last events for a failure message, the
// slowest event, and enough of the course to show the run was not stuck.
struct Journal
{
    // Runs one event, then the invariants; returns what broke, with the events before it.
    template <typename Event>
    QString timed(quint32 tick, Event event, WindowFixture &f, SoakModel &model)
    {
        QElapsedTimer clock;
        clock.start();
        const QString what = event();
        slowestMs = std::max(slowestMs, clock.elapsed());
        recent.append(QStringLiteral("%1:%2").arg(tick).arg(what));
        if (recent.size() > 12)
            recent.removeFirst();
        const QString fault = broken(f, model);
        return fault.isEmpty() ? fault : fault + " after " + recent.join(QStringLiteral(", "));
    }

    void noteTick(const frmTimer &w)
    {
        endsOver += w.sequence().state().phase == 5 && lastPhase != 5 ? 1 : 0;
        pausesHeld += w.sequence().state().pauseState == 2 && lastPause != 2 ? 1 : 0;
        lastPhase = w.sequence().state().phase;
        lastPause = w.sequence().state().pauseState;
        phasesSeen.insert(w.sequence().state().phase);
    }

    QStringList recent;
    qint64 slowestMs = 0;
    QSet<int> phasesSeen;
    int endsOver = 0;
    int pausesHeld = 0;
    qint16 lastPhase = 0;
    qint16 lastPause = 0;
};

} // namespace

void TestSoak::twelveHoursOfUse()
{
    const quint32 seed = envNumber("TARVELON_SOAK_SEED", QRandomGenerator::global()->generate());
    const quint32 ticks = envNumber("TARVELON_SOAK_TICKS", 43200);
    qInfo("soak: seed %u, %u ticks (TARVELON_SOAK_SEED=%u repeats it)", seed, ticks, seed);

    WindowFixture f;
    // Every tick comes from this test: a real Timer1 left running would add
    // its own once a second, and a long run (under valgrind, minutes) would
    // count them in only now and then.
    QVERIFY2(!f.w().Timer1->isEnabled(), "the fixture left the real one-second timer running");
    SoakModel model(f.w());
    model.load();
    f.configure("2", "3", "1"); // short ends, so that many of them run out
    model.closePanel();
    Operator person(f.w(), model, seed);
    Journal journal;
    qint64 rssAtStart = 0;

    for (quint32 tick = 1; tick <= ticks; ++tick) {
        const int events = person.eventsBeforeTick();
        for (int e = 0; e <= events; ++e) {
            const QString fault = journal.timed(tick, [&] {
                if (e < events)
                    return person.act();
                const qint16 label = model.tick();
                f.tick();
                // The phase label lags: it shows the phase the tick began in.
                return f.phaseLabel() == QString::number(label)
                           ? QStringLiteral("tick")
                           : QStringLiteral("tick labelled %1, expected %2").arg(f.phaseLabel()).arg(label);
            }, f, model);
            if (!fault.isEmpty())
                QFAIL(qPrintable(QStringLiteral("%1 (seed %2)").arg(fault).arg(seed)));
            if (journal.recent.last().contains(u"expected"))
                QFAIL(qPrintable(QStringLiteral("%1 (seed %2)").arg(journal.recent.join(u", ")).arg(seed)));
        }
        journal.noteTick(f.w());
        f.sound.clear(); // the stand-in's own record is not the program's memory
        if (tick == std::min<quint32>(ticks, 2000))
            rssAtStart = residentKb(); // after the caches have filled
    }
    const qint64 rssAtEnd = residentKb();
    qInfo("soak: resident memory %lld kB -> %lld kB, slowest event %lld ms, %d ends over, %d pauses",
          rssAtStart, rssAtEnd, journal.slowestMs, journal.endsOver, journal.pausesHeld);
    if (ticks >= 43200) {
        QCOMPARE(journal.phasesSeen.size(), 6);
        QVERIFY2(journal.endsOver > 100 && journal.pausesHeld > 100,
                 "the operator hardly used the scoreboard");
    }
    QVERIFY2(journal.slowestMs < hangLimitMs(2000),
             qPrintable(QStringLiteral("an event took %1 ms (seed %2)").arg(journal.slowestMs).arg(seed)));
    if (underMemoryChecker())
        return; // freed memory is held back there; the checker looks for leaks itself
    QVERIFY2(rssAtEnd - rssAtStart < 4096,
             qPrintable(QStringLiteral("resident memory grew from %1 kB to %2 kB (seed %3)")
                            .arg(rssAtStart)
                            .arg(rssAtEnd)
                            .arg(seed)));
}

QTEST_MAIN(TestSoak)
#include "tst_soak.moc"
