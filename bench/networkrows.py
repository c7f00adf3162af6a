# SPDX-License-Identifier: GPL-3.0-or-later
"""The table's rows for several screens through a broker (bench/network.py)."""

FOLLOW_P99_MS = 20
TICK_RATIO = 1.1
CPU_APART = 0.05  # % of a core


def network_rows(f, fig, fmt, joined):
    if fig(f, "net.follow.late.p99") != fig(f, "net.follow.late.p99"):
        return []  # not measured in this run
    three = lambda key: joined(f, [key + s for s in (".p50", ".p99", ".max")])  # noqa: E731
    cpu_apart = abs(fig(f, "net.cpu.fifty") - (fig(f, "net.cpu.none") + fig(f, "net.cpu.again")) / 2)
    return [
        ("Followers through mosquitto on this machine (%s changes, 2 followers): the leader's "
         "screen change to each follower's, p50 / p99 / max" % fmt(fig(f, "net.follow.changes")),
         three("net.follow.late"), "ms", "p99 <= %d" % FOLLOW_P99_MS,
         fig(f, "net.follow.late.p99") <= FOLLOW_P99_MS and fig(f, "net.follow.missed") == 0),
        ("  follower 1 / follower 2, p99; changes a follower never showed",
         joined(f, ["net.follower-1.late.p99", "net.follower-2.late.p99", "net.follow.missed"]),
         "ms; changes", "", None),
        ("  the leader's own screen against its beat, p50 / p99",
         joined(f, ["net.leader.screen.p50", "net.leader.screen.p99"]), "ms", "", None),
        ("  from the leader's tick start, follower 1's window thread takes the message / "
         "starts its paint, p50 / p99",
         joined(f, ["net.follower-1.taken.p50", "net.follower-1.taken.p99",
                    "net.follower-1.trip.p50", "net.follower-1.trip.p99"]), "ms", "", None),
        ("  follower 1's paint to its screen, p50 / p99",
         joined(f, ["net.follower-1.paint.p50", "net.follower-1.paint.p99"]), "ms", "", None),
        ("Leader's tick lateness with the broker attached (%s ticks) / the scoreboard without a "
         "broker beside it, p50 / p99 / max" % fmt(fig(f, "net.tick.attached.ticks")),
         three("net.tick.attached") + " / " + three("net.tick.attached.alone"), "ms", "", None),
        ("  ratio of p99, with the broker / without", fmt(fig(f, "net.tick.attached.ratio")), "",
         "<= %s" % TICK_RATIO, fig(f, "net.tick.attached.ratio") <= TICK_RATIO),
        ("Leader's tick lateness with the broker killed, reconnecting (%s ticks) / the "
         "scoreboard without a broker, p50 / p99 / max" % fmt(fig(f, "net.tick.stopped.ticks")),
         three("net.tick.stopped") + " / " + three("net.tick.stopped.alone"), "ms", "", None),
        ("  ratio of p99, broker killed / without", fmt(fig(f, "net.tick.stopped.ratio")), "",
         "<= %s" % TICK_RATIO, fig(f, "net.tick.stopped.ratio") <= TICK_RATIO),
        ("  the scoreboard without a broker against itself, p99 first / second phase",
         fmt(fig(f, "net.tick.alone.ratio")), "", "", None),
        ("  the leader's network thread: CPU / wake-ups, broker attached; broker killed",
         "%s / %s; %s / %s" % tuple(fmt(fig(f, "net.mqtt.%s.%s" % (phase, what)))
                                   for phase in ("attached", "stopped")
                                   for what in ("cpu", "wakeups")),
         "% of a core; per s", "", None),
        ("Leader's CPU (utime+stime, %s s each): no follower / 50 simulated followers / none "
         "again" % fmt(fig(f, "net.cpu.seconds")),
         joined(f, ["net.cpu.none", "net.cpu.fifty", "net.cpu.again"]), "% of a core",
         "50 within %s of none" % CPU_APART, cpu_apart <= CPU_APART),
        ("  same, from per-thread run time (schedstat)",
         joined(f, ["net.cpu.none.run", "net.cpu.fifty.run", "net.cpu.again.run"]),
         "% of a core", "", None),
        ("  messages each simulated follower received meanwhile, fewest",
         fmt(fig(f, "net.cpu.received.min")), "messages", "", None),
    ]
