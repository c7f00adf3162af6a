# SPDX-License-Identifier: GPL-3.0-or-later
"""On-screen timing: what the audience sees, and when. The program's
benchmark build counts a long shooting period full screen; beside it, each
on an X server of its own of the same size, run the floors: a bare X client
that draws on each beat (once more with a request to the server 2 ms before
each beat), and a minimal Qt label on a precise one-second timer. A watcher
on every server notes each drawing with the server's own timestamp, and each
change is set against the beat it belongs to."""

import os
import time

import benchenv
import realparts  # on the path benchenv gives
import realprocess
import screenwatch

LATE_MS = 5  # a change later than this after its beat counts as late
PREWAKE_MS = 2


def _start_program(children, env, tools, scratch, width, height, shoot):
    """The benchmark build, terms accepted, the panel set to a long shooting
    period (with real input; not for a short run, which counts the default
    preparation), and Start clicked. Returns it and its trace."""
    path = os.path.join(scratch, "program-%dx%d.trace" % (width, height))
    penv = dict(env, TARVELON_TRACE=path)
    proc = children.start("traced-%dx%d" % (width, height), [tools.traced], penv,
                          cwd=tools.appdir)
    op = realprocess.BenchOperator(env, width, height, tools.bench)
    if not op.shows(realprocess.RED, 20000):
        raise RuntimeError("the scoreboard never showed")
    op.accept_terms()
    if shoot:
        _set_shooting_time(op, path, shoot)
    op.start_end()
    return proc, path


def _set_shooting_time(op, trace_path, shoot):
    """Through the panel; closing it shows the new time, which the trace notes."""
    for _ in range(3):
        op.configure("1", str(shoot), "0")
        try:
            realparts.wait_for(lambda: screenwatch.Trace(trace_path).painted(str(shoot)), 3,
                  "the panel's shooting time")
            return
        except RuntimeError:
            continue
    raise RuntimeError("the panel did not take the shooting time")


def _phase_ms(trace_path):
    trace = screenwatch.Trace(trace_path)
    return int(trace.beat_of()(trace.ticks[-1][0]) % 1000)


def measure(children, env, tools, scratch, width, height, seconds):
    """Runs the program and the floors side by side for `seconds`; returns
    {key: (value, unit)}."""
    size = "%dx%d" % (width, height)
    # A long shooting period; a short run counts the default preparation.
    shoot = min(999, seconds + 30) if seconds > 15 else None
    program_env = benchenv.start_desktop(children, env, width, height)
    floor_envs = {name: benchenv.start_desktop(children, env, width, height, manager=False)
                  for name in ("xbeat", "prewake", "qtbeat")}
    watches = {"program": screenwatch.Watch(children, program_env, tools.watcher,
                                            os.path.join(scratch, "program-%s.damage" % size))}
    for name, fenv in floor_envs.items():
        watches[name] = screenwatch.Watch(children, fenv, tools.watcher,
                                          os.path.join(scratch, "%s-%s.damage" % (name, size)))
    program, trace_path = _start_program(children, program_env, tools, scratch, width, height,
                                         shoot)
    # The floors keep clear of the program's beat and of each other's.
    time.sleep(1)
    phase = _phase_ms(trace_path)
    number = screenwatch.Trace(trace_path).number
    area = [str(v) for v in (number.x, number.y, number.w, number.h)]
    outputs, floors = {}, []
    for name, shift, extra in (("xbeat", 250, []), ("prewake", 500, [str(PREWAKE_MS)])):
        outputs[name] = os.path.join(scratch, "%s-%s.beats" % (name, size))
        floors.append(children.start(
            "%s-%s" % (name, size),
            [tools.xbeat, str(seconds + 4), str((phase + shift) % 1000), *area, *extra],
            floor_envs[name], stdout=open(outputs[name], "w")))
    outputs["qtbeat"] = os.path.join(scratch, "qtbeat-%s.beats" % size)
    floors.append(children.start("qtbeat-%s" % size,
                                 [tools.qtbeat, str(seconds + 4), str((phase + 750) % 1000)],
                                 floor_envs["qtbeat"], stdout=open(outputs["qtbeat"], "w")))
    # Every floor has begun its beats by then and goes on past the end.
    since = time.clock_gettime(time.CLOCK_MONOTONIC) * 1000 + 3500
    until = since + seconds * 1000
    time.sleep(seconds + 8)
    for proc in floors:
        proc.wait(timeout=30)
    children.stop(program)
    for watch in watches.values():
        watch.stop()
    return _figures("screen." + size, watches, trace_path, outputs, since, until, number)


def _figures(key, watches, trace_path, outputs, since, until, number):
    trace = screenwatch.Trace(trace_path)
    figures = screenwatch.breakdown(key + ".program", trace, watches["program"], since, until,
                                    LATE_MS)
    for name in ("xbeat", "prewake", "qtbeat"):
        rows = [r for r in screenwatch.read_beat_lines(outputs[name]) if since <= r[0] <= until]
        beats = [r[0] for r in rows]
        rect = None if name == "qtbeat" else number
        changed = screenwatch.changes_on_beats(watches[name], beats, rect)
        figures.update(screenwatch.on_screen_figures("%s.%s" % (key, name), beats, changed))
        # Its own wake-up (timer slot) against the beat; for the bare client
        # also the server's share: from its flush to the drawing.
        figures.update(screenwatch.summary("%s.%s.woke" % (key, name),
                                           [r[1] - r[0] for r in rows]))
        if name != "qtbeat":
            figures.update(screenwatch.summary(
                "%s.%s.server" % (key, name),
                [c - r[2] for r, c in zip(rows, changed) if c is not None]))
    lags = [lag for w in watches.values() for lag in w.lags]
    figures.update(screenwatch.summary(key + ".watcher.lag", lags))
    offsets = [o for w in watches.values() for o in (w.offset_start, w.offset_end)]
    figures[key + ".clock.offset"] = (max(offsets, key=abs), "ms")
    return figures
