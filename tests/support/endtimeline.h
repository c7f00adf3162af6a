#pragma once

#include "windowfixture.h"

#include <QTest>

// One tick of an end as the audience sees and hears it.
struct TimelineTick
{
    const char *label;  // phase label written by the tick
    const char *screen; // lamps [number] colour letters
    const char *heard;  // sounds, at virtual ms from the tick's start
    int phase;          // phase after the tick
};

// Ticks once per row and checks each row.
inline void checkTimeline(WindowFixture &f, std::initializer_list<TimelineTick> rows)
{
    int n = 1;
    for (const TimelineTick &t : rows) {
        f.heard();
        f.tick();
        const QByteArray where = "tick " + QByteArray::number(n++);
        QVERIFY2(f.phaseLabel() == QLatin1String(t.label), where);
        QVERIFY2(f.screen() == QLatin1String(t.screen), where + ": " + f.screen().toUtf8());
        QVERIFY2(f.heard() == QLatin1String(t.heard), where);
        QVERIFY2(f.w().phase == t.phase, where);
    }
}

// Ticks until the sequence stops running; the number of ticks it took.
inline int ticksUntilIdle(WindowFixture &f, int limit = 1000)
{
    for (int n = 1; n <= limit; ++n) {
        f.tick();
        if (f.w().running == 0)
            return n;
    }
    return -1;
}
