# SPDX-License-Identifier: GPL-3.0-or-later
"""The table's rows for what the audience sees and hears: the program on
screen beside its floors, the breakdown of its seconds, sound against
picture, and its CPU use seen from outside."""

SIZES = ("1920x1080", "1024x768")
LATE_MS = 5


def audience_rows(f, fig, fmt, joined):
    return screen_rows(f, fig, fmt, joined) + av_rows(f, fig, fmt, joined)


def av_rows(f, fig, fmt, joined):
    if fig(f, "av.pairs") != fig(f, "av.pairs"):
        return []
    return [
        ("Sound against picture: beep onset minus screen change (%s beeps), min / p1 / p50 / "
         "p99 / max" % fmt(fig(f, "av.pairs")),
         joined(f, ["av.gap.min", "av.gap.p01", "av.gap.p50", "av.gap.p99", "av.gap.max"]), "ms",
         "p1 and p99 within +-30",
         abs(fig(f, "av.gap.p01")) <= 30 and abs(fig(f, "av.gap.p99")) <= 30),
        ("  from the tick's start to the beep's onset / to the screen change, p50 / p99",
         joined(f, ["av.sound.p50", "av.sound.p99"]) + " / "
         + joined(f, ["av.screen.p50", "av.screen.p99"]), "ms", "", None),
        ("  calibration clicks heard / played; their spread, last minus first",
         "%s / %s; %s, %s" % tuple(fmt(fig(f, "av.calibration." + k))
                                  for k in ("heard", "played", "spread", "drift")),
         "clicks; ms", "", None),
    ]


def screen_rows(f, fig, fmt, joined):
    table = []
    for size in SIZES:
        k = "screen.%s." % size
        if fig(f, k + "program.late.p99") != fig(f, k + "program.late.p99"):
            continue  # not measured in this run
        three = lambda name: joined(f, [k + name + s for s in (".p50", ".p99", ".max")])  # noqa: E731
        floor = fig(f, k + "xbeat.late.p99")
        mine = fig(f, k + "program.late.p99")
        goal_met = mine <= floor and (floor >= LATE_MS or mine <= LATE_MS)
        seconds = "%s seconds" % fmt(fig(f, k + "program.changes") + fig(f, k + "program.missing"))
        table += [
            ("On screen, %s, the program (%s): new number against its beat, p50 / p99 / max"
             % (size, seconds), three("program.late"), "ms",
             "p99 <= bare X client's; <= 5 where that is < 5", goal_met),
            ("  interval between changes, off 1 s by: p50 / p99 / max", three("program.interval"),
             "ms", "", None),
            ("  seconds without a change on screen", fmt(fig(f, k + "program.missing")), "beats",
             "0", fig(f, k + "program.missing") == 0),
            # Reported, not judged: what the audience sees is the row above.
            ("  the program's share, beat to flush: p50 / p99 / max", three("program.at.flush"),
             "ms", "", None),
            ("  beat to tick start / tick end / paint start / paint end, p99",
             joined(f, [k + "program.at.%s.p99" % s for s in
                        ("tick.start", "tick.end", "paint.start", "paint.end")]), "ms", "", None),
            ("  the X server's share, flush to drawing: p50 / p99 / max",
             three("program.at.server"), "ms", "", None),
            ("  changes later than %d ms: all / the program's / the X server's" % LATE_MS,
             joined(f, [k + "program.late." + s for s in ("count", "program", "server")]),
             "changes", "", None),
            ("Floor, %s: bare X client drawing on each beat, p50 / p99 / max" % size,
             three("xbeat.late"), "ms", "", None),
            ("  its own wake-up / its flush to the drawing, p99",
             joined(f, [k + "xbeat.woke.p99", k + "xbeat.server.p99"]), "ms", "", None),
            ("  the same, with a request to the server 2 ms before each beat, p50 / p99 / max",
             three("prewake.late"), "ms", "", None),
            ("Floor, %s: minimal Qt label on a precise timer, p50 / p99 / max" % size,
             three("qtbeat.late"), "ms", "", None),
            ("  its timer's lateness, p50 / p99 / max", three("qtbeat.woke"), "ms", "", None),
            ("  interval between changes, off 1 s by: bare X / Qt label, p99",
             joined(f, [k + "xbeat.interval.p99", k + "qtbeat.interval.p99"]), "ms", "", None),
            ("  X server clock minus monotonic clock (worst) / watcher's own lag p99",
             joined(f, [k + "clock.offset", k + "watcher.lag.p99"]), "ms", "", None),
        ]
    return table
