# SPDX-License-Identifier: GPL-3.0-or-later
"""The remote pages (--remote): a tap on the operator's page to the
scoreboard's screen, the audience's page's drawing of each new count against
the scoreboard's screen, and the scoreboard's CPU with twenty pages open
against none. The benchmark build counts a long shooting period; the browser's side
(bench/remotepages.py) runs under Debian's own Python. A tap that continues a
paused end lights the green lamp again at once, and Finish shows the centre
banner at once: the first change the screen watcher sees on the lamp, or on
the banner's row, after the tap is its effect."""

import os
import statistics
import subprocess
import sys
import time

import benchenv
import onscreen
import realparts  # on the path benchenv gives
import realprocess
import screenwatch

TOKEN = "bench-remote-token-0123456789abcdef"
PAGES = 20
HELPER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "remotepages.py")
# As many sockets as the scoreboard lets in, less a few: the cost of twenty
# pages is a third of theirs, measured three times as finely.
SOCKETS = 60
# Each turn of sockets starts a while after they are all in, and the next
# turn without starts a while after they are gone.
SETTLE_S = 3
SOCKETS_HELPER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "socketclients.py")
DEBIAN_PYTHON = "/usr/bin/python3"  # python3-selenium is a module of Debian's Python


def _helper(children, env, scratch, mode, url, count):
    return children.start("remote-" + mode, [DEBIAN_PYTHON, HELPER, mode, url, str(count), scratch],
                          env, stdin=subprocess.PIPE, stdout=subprocess.PIPE)


def _lamp(width, height):
    """The three lamps' column, where continuing lights the green one."""
    return screenwatch.Rect(width * 3000 // 15360, 0, width * 3825 // 15360, height * 2 // 3)


def _cpu_with_pages(children, env, scratch, proc, port, url, seconds, turns):
    """The scoreboard's CPU with no page, with twenty browser pages and with
    none again, then the sockets' turns (_socket_turns)."""
    figures = realprocess.cpu_figures(proc.pid, seconds, "remote.cpu.none")
    helper = _helper(children, env, scratch, "pages", url, PAGES)
    if helper.stdout.readline().strip() != b"READY":
        raise RuntimeError("the %d remote pages did not connect" % PAGES)
    figures.update(realprocess.cpu_figures(proc.pid, seconds, "remote.cpu.twenty"))
    helper.stdin.close()
    children.stop(helper)
    figures.update(realprocess.cpu_figures(proc.pid, seconds, "remote.cpu.again"))
    figures.update(_socket_turns(children, env, proc, port, seconds / 2, turns))
    figures["remote.cpu.seconds"] = (seconds, "s")
    return figures


def _socket_turns(children, env, proc, port, seconds, turns):
    """`turns` turns of `seconds` with SOCKETS sockets open, each between two
    of `seconds` with none, by run time (nanoseconds, where utime+stime count
    whole ticks). A turn's cost is its use over the mean of the two around
    it: the scoreboard's own cost strays from minute to minute by more than
    the goal, and many short turns with their neighbours cancel that drift
    where one long minute cannot. Connecting and closing are left out: each
    turn starts SETTLE_S after the sockets are in and ends before they close."""
    nones = [realprocess.cpu_use(proc.pid, seconds)[1]]
    withs = []
    fewest = []  # each turn's fewest documents a socket got
    for turn in range(turns):
        sockets = children.start("remote-sockets-%d" % turn,
                                 [sys.executable, SOCKETS_HELPER, str(port), TOKEN, str(SOCKETS)],
                                 env, stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        if sockets.stdout.readline().strip() != b"READY":
            raise RuntimeError("the %d remote sockets did not connect" % SOCKETS)
        time.sleep(SETTLE_S)
        withs.append(realprocess.cpu_use(proc.pid, seconds)[1])
        sockets.stdin.close()
        received = [int(n) for n in sockets.stdout.readline().split()[1:]]
        children.stop(sockets)
        fewest.append(min(received) if received else 0)
        time.sleep(SETTLE_S)
        nones.append(realprocess.cpu_use(proc.pid, seconds)[1])
    costs = [w - (a + b) / 2 for w, a, b in zip(withs, nones, nones[1:])]
    error = statistics.stdev(costs) / len(costs) ** 0.5 if turns > 1 else float("nan")
    figures = {
        "remote.cpu.turns": (turns, "turns"),
        "remote.cpu.turns.seconds": (seconds, "s"),
        "remote.cpu.turns.none": (statistics.mean(nones), "%"),
        "remote.cpu.turns.sockets": (statistics.mean(withs), "%"),
        "remote.cpu.turns.cost": (statistics.mean(costs), "%"),
        "remote.cpu.turns.error": (error, "%"),
        "remote.cpu.sockets.count": (SOCKETS, "sockets"),
        "remote.cpu.sockets.documents": (min(fewest), "documents"),
    }
    for turn, cost in enumerate(costs):
        figures["remote.cpu.turn%d" % turn] = (cost, "%")
    return figures


def _taps(children, env, scratch, mode, url, count):
    """When the helper tapped (monotonic ms), in `mode`: "taps" times each
    continuing Pause, "finishes" each Finish."""
    helper = _helper(children, env, scratch, mode, url, count)
    taps = [float(line.split()[1]) for line in helper.stdout.read().decode().splitlines()
            if line.startswith("T ")]
    children.stop(helper)
    return taps


def _centre_banner(width, height):
    """The row of the centre banner, which Finish shows at once."""
    return screenwatch.Rect(0, height * 3870 // 11520, width, height * 1185 // 11520)


def _number(width, height):
    """Where the count is drawn."""
    return screenwatch.Rect(width * 7230 // 15360, height * 1080 // 11520, width // 2, height * 2 // 3)


def _view_drawn(children, env, scratch, port, seconds):
    """When the audience's page drew each change while it ran (monotonic ms)."""
    helper = _helper(children, env, scratch, "view", "http://127.0.0.1:%d/view" % port, seconds)
    drawn = sorted(float(line.split()[1]) for line in helper.stdout.read().decode().splitlines()
                   if line.startswith("D "))
    children.stop(helper)
    return drawn


def _view_lags(drawn, watch, width, height):
    """Each count the scoreboard showed while the page ran, against the page's
    drawing of it: the nearest drawing within half a second either side (the
    page may draw before the scoreboard's own picture reaches the screen).
    The page's first drawing shows the scoreboard as the page found it on
    connecting, and its last comes before the page stops being read, so a
    count within half a second of either has no drawing of its own: only the
    counts between them are judged."""
    if not drawn:
        return [], 0
    rect, changes, last = _number(width, height), [], None
    for t, area in zip(watch.times, watch.areas):
        if drawn[0] + 500 <= t <= drawn[-1] - 500 and rect.meets(*area) and (last is None or t - last > 500):
            changes.append(t)
            last = t
    lags = []
    for c in changes:
        near = [d - c for d in drawn if abs(d - c) <= 500]
        if near:
            lags.append(min(near, key=abs))
    return lags, len(changes) - len(lags)


def _tap_figures(key, watch, tapped, rect):
    """How long after each tap `rect` first changed on screen."""
    changed = [watch.first_change(rect, t, t + 1000) for t in tapped]
    lags = [c - t for t, c in zip(tapped, changed) if c is not None]
    figures = screenwatch.summary(key, lags)
    figures[key + ".count"] = (len(lags), "taps")
    figures[key + ".missed"] = (sum(1 for c in changed if c is None), "taps")
    return figures


def measure(children, env, tools, scratch, width, height, taps, cpu_seconds, turns, view_seconds):
    """Returns {key: (value, unit)}."""
    token_file = os.path.join(scratch, "remote-token")
    with open(os.open(token_file, os.O_WRONLY | os.O_CREAT, 0o600), "w") as f:
        f.write(TOKEN + "\n")
    port = realparts.free_port()
    url = "http://127.0.0.1:%d/#%s" % (port, TOKEN)
    desk = benchenv.start_desktop(children, env, width, height)
    watch = screenwatch.Watch(children, desk, tools.watcher, os.path.join(scratch, "remote.damage"))
    path = os.path.join(scratch, "remote.trace")
    proc = children.start("remote-scoreboard", [tools.traced, "--remote", str(port), "--remote-bind",
                                                 "127.0.0.1", "--remote-token-file", token_file,
                                                 "--remote-view-open"],
                          dict(desk, TARVELON_TRACE=path), cwd=tools.appdir)
    op = realprocess.BenchOperator(desk, width, height, tools.bench)
    if not op.shows(realprocess.RED, 20000):
        raise RuntimeError("the remote pages' scoreboard never showed")
    op.accept_terms()
    onscreen._set_shooting_time(op, path, 999)
    op.start_end()
    time.sleep(2)  # past the one-second preparation: the green lamp is lit
    figures = _cpu_with_pages(children, desk, scratch, proc, port, url, cpu_seconds, turns)
    tapped = _taps(children, desk, scratch, "taps", url, taps)
    drawn = _view_drawn(children, desk, scratch, port, view_seconds)
    # Last: Finish leaves the board idle, its count still.
    finished = _taps(children, desk, scratch, "finishes", url, taps)
    watch.stop()
    children.stop(proc)
    figures.update(_tap_figures("remote.tap", watch, tapped, _lamp(width, height)))
    figures.update(_tap_figures("remote.finish", watch, finished, _centre_banner(width, height)))
    view_lags, unmatched = _view_lags(drawn, watch, width, height)
    figures.update(screenwatch.summary("remote.view", view_lags))
    figures["remote.view.count"] = (len(view_lags), "changes")
    figures["remote.view.missed"] = (unmatched, "changes")
    return figures
