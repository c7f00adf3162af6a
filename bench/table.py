# SPDX-License-Identifier: GPL-3.0-or-later
"""The benchmark's table: which figures it shows, in what units, against
which goals."""

from audiencerows import audience_rows
from networkrows import network_rows
from consolerows import console_rows
from remoterows import remote_rows

BEAT_TICKS = 282  # one standard end at the default times


def fig(figures, key):
    return figures.get(key, (float("nan"), ""))[0]


def fmt(value):
    if value != value:  # NaN: not measured
        return "-"
    if value == int(value) and abs(value) >= 1 or value == 0:
        return "%d" % value
    if abs(value) >= 100:
        return "%.0f" % value
    if abs(value) >= 10:
        return "%.1f" % value
    return "%.2f" % value if abs(value) >= 0.1 else "%.3f" % value


def joined(figures, keys):
    return " / ".join(fmt(fig(figures, k)) for k in keys)


def run_error_per_end(figures):
    """The run's length error scaled to one 282-tick end (unscaled when the
    run was shorter, which is the stricter reading)."""
    ticks = fig(figures, "tick.run.ticks")
    return abs(fig(figures, "tick.run.error")) * BEAT_TICKS / max(ticks, BEAT_TICKS)


def rows(f):
    """(what, figures, unit, goal, met): met is True, False or None (no goal)."""
    g = lambda k: fig(f, k)  # noqa: E731
    sizes = ("1920x1080", "1024x768")
    table = [
        ("A bare thread waking from a 5 ms sleep (the machine's floor), p50 / p99 / max",
         joined(f, ["machine.wake.p50", "machine.wake.p99", "machine.wake.max"]), "ms", "", None),
        ("Tick lateness against its beat, p50 / p99 / max",
         joined(f, ["tick.lateness.p50", "tick.lateness.p99", "tick.lateness.max"]), "ms",
         "p99 <= 1, max <= 5", g("tick.lateness.p99") <= 1 and g("tick.lateness.max") <= 5),
        ("Earliest tick (negative: before its beat)", fmt(g("tick.lateness.min")), "ms", "", None),
        ("Ticks run / lost / twice on one beat",
         joined(f, ["tick.run.ticks", "tick.lost", "tick.doubled"]), "ticks", "0 lost",
         g("tick.lost") == 0 and g("tick.doubled") == 0),
        ("Ticks that ran BeepTwice (real sound layer, null sink)",
         fmt(g("tick.beeptwice")), "ticks", "", None),
        ("Run length error against the wall clock (whole run)", fmt(g("tick.run.error")), "ms",
         "<= 5 per 282 ticks", run_error_per_end(f) <= 5),
        ("Tick CPU, idle / counting / stage change (median)",
         joined(f, ["cost.idle.tick.p50", "cost.counting.tick.p50", "cost.stage.tick.p50"]),
         "ms", "", None),
        ("Tick + screen update CPU at 1920x1080, counting: median / max",
         joined(f, ["cost.counting.total.p50", "cost.counting.total.max"]), "ms",
         "median <= 1", g("cost.counting.total.p50") <= 1),
        ("Tick + screen update CPU at 1920x1080, stage change: median / max",
         joined(f, ["cost.stage.total.p50", "cost.stage.total.max"]), "ms", "", None),
    ]
    for size in sizes:
        d = "draw." + size
        table += [
            ("New number drawn, %s: CPU median / max" % size,
             joined(f, [d + ".cpu.p50", d + ".cpu.max"]), "ms",
             "median <= 1" if size == sizes[0] else "",
             g(d + ".cpu.p50") <= 1 if size == sizes[0] else None),
            ("New number on screen (flushed + X server), %s: median / max" % size,
             joined(f, [d + ".onscreen.p50", d + ".onscreen.max"]), "ms", "", None),
        ]
    table += [
        ("CPU of the real program from outside (utime+stime, %s s each): idle / idle after a "
         "panel use / running an end" % fmt(g("real.seconds")),
         joined(f, ["real.cpu.idle", "real.cpu.panel", "real.cpu.running"]), "% of a core",
         "idle <= 0.1, running <= 0.3", max(g("real.cpu.idle"), g("real.cpu.panel")) <= 0.1
         and g("real.cpu.running") <= 0.3),
        ("  same, from per-thread run time (schedstat)",
         joined(f, ["real.cpu.idle.run", "real.cpu.panel.run", "real.cpu.running.run"]),
         "% of a core", "", None),
        ("Resident memory of the real program: after start-up / after running",
         joined(f, ["real.mem.startup", "real.mem.after"]), "MB", "<= 60",
         g("real.mem.startup") <= 60 and g("real.mem.after") <= 60),
        ("Resident memory in-process: start-up / after %s ends / growth"
         % fmt(g("mem.ends")), joined(f, ["mem.startup", "mem.after", "mem.growth"]), "MB",
         "<= 60 and flat", g("mem.after") <= 60 and g("mem.growth") <= 0.5),
        ("Sound call with a sound server: first / median / max",
         joined(f, ["sound.server.first", "sound.server.p50", "sound.server.max"]), "ms",
         "<= 2", g("sound.server.p50") <= 2 and g("sound.server.max") <= 2),
        ("Sound call with no sound server: first / median / max",
         joined(f, ["sound.none.first", "sound.none.p50", "sound.none.max"]), "ms",
         "<= 2", g("sound.none.p50") <= 2 and g("sound.none.max") <= 2),
    ]
    for size in sizes:
        s = "start." + size
        table.append(("Start-up to the red 120 on screen, %s: first / median / max" % size,
                      joined(f, [s + ".first", s + ".p50", s + ".max"]), "ms", "<= 300",
                      g(s + ".p50") <= 300))
        table.append(("  CPU time the program used until then, %s: median / max" % size,
                      joined(f, [s + ".cpu.p50", s + ".cpu.max"]), "ms", "", None))
    return (table + audience_rows(f, fig, fmt, joined) + network_rows(f, fig, fmt, joined)
            + console_rows(f, fig, fmt, joined) + remote_rows(f, fig, fmt, joined))


def print_table(figures, about, smoke=False):
    """Prints the table and the machine; returns the printed lines."""
    lines = [
        "Machine: %(cpu)s, %(cores)s cores, Linux %(kernel)s, Qt %(qt)s" % about,
        "Run: %(date)s, %(minutes)s min; load average before %(load_before)s, after %(load_after)s"
        % about,
    ]
    if smoke:
        lines.append("SMOKE RUN: too short to mean anything; for checking that it works.")
    lines += ["", "| Measure | Figure | Unit | Goal | Met |", "|---|---:|---|---|---|"]
    for what, value, unit, goal, met in rows(figures):
        if set(value.split(" / ")) == {"-"}:
            met = None  # not measured in this run (--only)
        mark = "" if met is None else ("yes" if met else "NO")
        lines.append("| %s | %s | %s | %s | %s |" % (what, value, unit, goal, mark))
    print("\n".join(lines), flush=True)
    return lines
