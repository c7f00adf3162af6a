# SPDX-License-Identifier: GPL-3.0-or-later
"""The table's rows for the remote pages (bench/remote.py)."""

TAP_P99_MS = 50
VIEW_P99_MS = 50
CPU_APART = 0.05  # % of a core


def remote_rows(f, fig, fmt, joined):
    if fig(f, "remote.tap.p99") != fig(f, "remote.tap.p99"):
        return []  # not measured in this run
    count = fig(f, "remote.cpu.sockets.count")
    share = 20 / count  # twenty pages' part of the sockets' cost
    twenty = fig(f, "remote.cpu.turns.cost") * share
    turns = " ".join(fmt(fig(f, "remote.cpu.turn%d" % t) * share)
                     for t in range(int(fig(f, "remote.cpu.turns"))))
    return [
        ("A tap on the operator's page (continuing a paused end, %s taps, loopback) to the "
         "scoreboard's lamp on screen, p50 / p99 / max" % fmt(fig(f, "remote.tap.count")),
         joined(f, ["remote.tap.p50", "remote.tap.p99", "remote.tap.max"]), "ms",
         "p99 <= %d" % TAP_P99_MS,
         fig(f, "remote.tap.p99") <= TAP_P99_MS and fig(f, "remote.tap.missed") == 0),
        ("A tap on Finish on the operator's page (just after a new count, %s taps, loopback) to "
         "the scoreboard's centre banner on screen, p50 / p99 / max" % fmt(fig(f, "remote.finish.count")),
         joined(f, ["remote.finish.p50", "remote.finish.p99", "remote.finish.max"]), "ms",
         "p99 <= %d" % TAP_P99_MS,
         fig(f, "remote.finish.p99") <= TAP_P99_MS and fig(f, "remote.finish.missed") == 0),
        ("The audience's page (1024x768, loopback, %s counts) drawing each count against the "
         "scoreboard's screen showing it, p50 / p99 / max" % fmt(fig(f, "remote.view.count")),
         joined(f, ["remote.view.p50", "remote.view.p99", "remote.view.max"]), "ms",
         "p99 <= %d" % VIEW_P99_MS,
         fig(f, "remote.view.p99") <= VIEW_P99_MS and fig(f, "remote.view.missed") == 0),
        ("The scoreboard's CPU during an end, %s s each with no page / %d operator's pages open / "
         "none again" % (fmt(fig(f, "remote.cpu.seconds")), 20),
         joined(f, ["remote.cpu.none", "remote.cpu.twenty", "remote.cpu.again"]), "% of a core",
         "", None),
        # utime+stime count whole ticks of 10 ms; the run time, nanoseconds.
        ("  same, from per-thread run time (schedstat)",
         joined(f, ["remote.cpu.none.run", "remote.cpu.twenty.run", "remote.cpu.again.run"]),
         "% of a core", "", None),
        ("  then %s sockets of the page's protocol without a browser, %s turns of %s s, each "
         "between two of none (each socket got at least %s documents a turn): none / sockets, "
         "mean by run time" % (fmt(count), fmt(fig(f, "remote.cpu.turns")),
                               fmt(fig(f, "remote.cpu.turns.seconds")),
                               fmt(fig(f, "remote.cpu.sockets.documents"))),
         joined(f, ["remote.cpu.turns.none", "remote.cpu.turns.sockets"]), "% of a core", "", None),
        ("  twenty pages' cost: a third of each turn's over the two around it, mean "
         "+- standard error (each turn: %s)" % turns,
         "%s +- %s" % (fmt(twenty), fmt(fig(f, "remote.cpu.turns.error") * share)),
         "% of a core", "within %s of none" % CPU_APART, abs(twenty) <= CPU_APART),
    ]
