// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/command.h"

#include <QList>
#include <QTest>

// One tick of an end as the audience sees and hears it.
struct TimelineTick
{
    const char *label;  // phase label written by the tick
    const char *screen; // lamps [number] colour letters
    const char *heard;  // sounds, at virtual ms from the tick's start
    int phase;          // phase after the tick
};

// Ticks once per row and checks each row. The fixture gives tick(),
// phaseLabel(), screen(), heard() and state(): the window's or the bare
// sequence's, which must agree row for row.
template <typename Fixture>
void checkTimeline(Fixture &f, const QList<TimelineTick> &rows)
{
    int n = 1;
    for (const TimelineTick &t : rows) {
        f.heard();
        f.tick();
        const QByteArray where = "tick " + QByteArray::number(n++);
        QVERIFY2(f.phaseLabel() == QLatin1String(t.label), where);
        QVERIFY2(f.screen() == QLatin1String(t.screen), where + ": " + f.screen().toUtf8());
        QVERIFY2(f.heard() == QLatin1String(t.heard), where);
        QVERIFY2(f.state().phase == t.phase, where);
    }
}

// A two-pair end with preparation 2, shooting 3, warning 1, first pair A and B,
// from the first tick after Start. Standard and warm-up ends both run it.
inline const QList<TimelineTick> &twoPairEnd()
{
    static const QList<TimelineTick> rows = {
        {"0", "yellow [  2] yellow AB", "beep@0 beep@500", 1},
        {"1", "yellow [  1] yellow AB", "", 2},
        {"2", "green [  3] green AB", "beep@0", 2},
        {"2", "green [  2] green AB", "", 2},
        {"2", "yellow [  1] yellow AB", "", 2},
        {"2", "red [  0] yellow AB", "beep@0", 3},
        {"3", "yellow [  2] yellow CD", "beep@0 beep@500", 3},
        {"3", "yellow [  1] yellow CD", "", 4},
        {"4", "green [  3] green CD", "beep@0", 4},
        {"4", "green [  2] green CD", "", 4},
        {"4", "yellow [  1] yellow CD", "", 4},
        {"4", "red [  3] red CD", "beep@0", 5},
        {"5", "red [  3] red CD", "", 5},
    };
    return rows;
}

// A "Without ends" end with preparation 2, shooting 3, warning 1, from the
// first tick after Start.
inline const QList<TimelineTick> &singleEnd()
{
    static const QList<TimelineTick> rows = {
        {"0", "yellow [  2] yellow AB", "beep@0 beep@500", 1},
        {"1", "yellow [  1] yellow AB", "", 2},
        {"2", "green [  3] green AB", "beep@0", 2},
        {"2", "green [  2] green AB", "", 2},
        {"2", "yellow [  1] yellow AB", "", 2},
        {"2", "red [  3] red AB", "beep@0", 5},
        {"5", "red [  3] red AB", "", 5},
        {"5", "red [  3] red AB", "", 5},
    };
    return rows;
}

// The columns and rows of Next given in each stage of a standard end with
// preparation 3, shooting 4, warning 1: ticks after Start before Next, the
// screen right after the tick that acts, what it sounds, the phase and
// rotation then, and the screen after one more tick.
inline void addStandardAdvanceRows()
{
    QTest::addColumn<int>("ticksBefore");
    QTest::addColumn<QString>("atAdvance");
    QTest::addColumn<QString>("heardThen");
    QTest::addColumn<int>("phaseThen");
    QTest::addColumn<int>("swapThen");
    QTest::addColumn<QString>("nextTick");
    QTest::newRow("first preparation") << 1 << "red [  3] yellow AB" << "" << 3 << 0
                                       << "yellow [  3] yellow CD";
    QTest::newRow("first shooting") << 4 << "red [  3] yellow AB" << "" << 3 << 0
                                    << "yellow [  3] yellow CD";
    QTest::newRow("second preparation") << 10 << "red [  4] red CD" << "beep@0" << 5 << 1
                                        << "red [  4] red CD";
    QTest::newRow("second shooting") << 13 << "red [  4] red CD" << "beep@0" << 5 << 1
                                     << "red [  4] red CD";
}

// Ticks until the sequence stops running; the number of ticks it took.
template <typename Fixture>
int ticksUntilIdle(Fixture &f, int limit = 1000)
{
    for (int n = 1; n <= limit; ++n) {
        f.tick();
        if (f.state().running == 0)
            return n;
    }
    return -1;
}

// One tick or one operator's command, and what the audience sees and hears
// right after it.
struct TimelineStep
{
    const char *act;    // "tick", a command's name, or "-" and a name for a command refused
    const char *screen; // lamps [number] colour letters, and STOP while the hall is stopped
    const char *heard;  // sounds, at virtual ms from the act
    int phase;          // phase after the act
};

// Acts once per row and checks each row. The fixture gives tick(),
// perform(Command), screen(), heard() and state().
template <typename Fixture>
void checkSteps(Fixture &f, const QList<TimelineStep> &rows)
{
    int n = 1;
    for (const TimelineStep &t : rows) {
        f.heard();
        const QByteArray act(t.act);
        const QByteArray where = "step " + QByteArray::number(n++) + " (" + act + ")";
        if (act == "tick") {
            f.tick();
        } else {
            const bool refused = act.startsWith('-');
            const std::optional<Command> command = commandFromName(QLatin1String(act.mid(refused ? 1 : 0)));
            QVERIFY2(command, where);
            QVERIFY2(f.perform(*command) == !refused, where);
        }
        QVERIFY2(f.screen() == QLatin1String(t.screen), where + ": " + f.screen().toUtf8());
        const QString heard = f.heard();
        QVERIFY2(heard == QLatin1String(t.heard), where + ": " + heard.toUtf8());
        QVERIFY2(f.state().phase == t.phase, where);
    }
}
