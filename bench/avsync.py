# SPDX-License-Identifier: GPL-3.0-or-later
"""Sound against picture: the program's beeps, recorded from the sound
server's null sink, against the changes of the screen they go with, seen
through X DAMAGE. Both are put on CLOCK_MONOTONIC: the X server stamps in
that clock, and the recording is placed on it by calibration clicks whose
playing moment the sound server itself reports (tarvelon_soundclick).

The program (its benchmark build) runs ends with short times, so a
shooting period starts (green lamp and a beep) and ends (red lamp and a
beep) every few seconds, and now and then the operator clicks Finish (red
lamp and a beep at the next tick). For each such tick: the beep's onset
minus the first change of the screen in that tick."""

import os
import signal
import subprocess
import threading
import time

import benchenv
import realprocess
import screenwatch
from sound import RATE, find_tones  # the end-to-end suite's tone finder

CALIBRATION_CLICKS = 2
CLICK_GAP_MS = 700
BEEPTWICE_MS = 400  # a tick that lasted this long played two beeps


class Recorder:
    """parec on the sink's monitor; each chunk's arrival noted, so that
    sample positions map roughly onto the monotonic clock (the earliest
    arrival against the samples so far), before the clicks refine it."""

    def __init__(self, children, env):
        self.children, self.data, self.origin = children, bytearray(), None
        self.proc = children.start(
            "recorder", ["parec", "--device=%s.monitor" % benchenv.SINK, "--raw",
                         "--format=s16le", "--rate=%d" % RATE, "--channels=1",
                         "--latency-msec=10"], env, stdout=subprocess.PIPE)
        self.thread = threading.Thread(target=self._read, daemon=True)
        self.thread.start()

    def _read(self):
        while True:
            chunk = self.proc.stdout.read1(4096)
            now = time.monotonic() * 1000
            if not chunk:
                return
            self.data += chunk
            origin = now - (len(self.data) // 2) * 1000 / RATE
            if self.origin is None or origin < self.origin:
                self.origin = origin

    def stop(self):
        self.proc.send_signal(signal.SIGINT)  # it hands over what it holds
        try:
            self.proc.wait(timeout=3)
        except subprocess.TimeoutExpired:
            pass
        self.thread.join(timeout=3)
        self.children.stop(self.proc)
        # find_tones works in seconds
        return [(tone.start * 1000, tone) for tone in find_tones(self.data, self.origin / 1000)]


def _click(children, env, tools, scratch, name):
    path = os.path.join(scratch, name + ".clicks")
    with open(path, "w") as out:
        proc = children.start(name, [tools.soundclick, str(CALIBRATION_CLICKS), str(CLICK_GAP_MS)],
                              env, stdout=out)
        proc.wait(timeout=30)
    with open(path) as f:
        return [int(line.split()[1]) / 1e6 for line in f if line.startswith("K ")]


def _calibrate(tones, clicks):
    """Recorded minus reported onset of each click (ms)."""
    heard = [t for t, tone in tones if tone.frequency > 2000]
    offsets = []
    for played in clicks:
        near = [t for t in heard if abs(t - played) < 300]
        if near:
            offsets.append(min(near, key=lambda t: abs(t - played)) - played)
    return offsets


def _drive(op, seconds):
    """Ends one after another (prep 2, shoot 4: 14 ticks); every other end is
    cut short with Finish in its first shooting period."""
    deadline = time.monotonic() + seconds
    finish = False
    while time.monotonic() < deadline:
        op.start_end()
        if finish:
            time.sleep(2.5)  # through the preparation, into the shooting
            op.uncover_and_click("stop")
            time.sleep(2)
        else:
            time.sleep(max(0, min(18, deadline - time.monotonic())))
        finish = not finish


def measure(children, sound_env, tools, scratch, width, height, seconds):
    """Returns {key: (value, unit)}."""
    env = benchenv.start_desktop(children, sound_env, width, height)
    watch = screenwatch.Watch(children, env, tools.watcher, os.path.join(scratch, "av.damage"))
    trace_path = os.path.join(scratch, "av.trace")
    program = children.start("traced-av", [tools.traced], dict(env, TARVELON_TRACE=trace_path),
                             cwd=tools.appdir)
    op = realprocess.BenchOperator(env, width, height, tools.bench)
    if not op.shows(realprocess.RED, 20000):
        raise RuntimeError("the scoreboard never showed")
    op.accept_terms()
    op.configure("2", "4", "2")
    recorder = Recorder(children, sound_env)
    time.sleep(0.5)
    clicks = _click(children, sound_env, tools, scratch, "clicks-before")
    _drive(op, seconds)
    clicks += _click(children, sound_env, tools, scratch, "clicks-after")
    tones = recorder.stop()
    children.stop(program)
    watch.stop()
    offsets = _calibrate(tones, clicks)
    if not offsets:
        raise RuntimeError("the calibration clicks were not heard")
    shift = sorted(offsets)[len(offsets) // 2]
    beeps = [t - shift for t, tone in tones if tone.kind == "beep"]
    return _pairs(screenwatch.Trace(trace_path), watch, beeps, offsets, len(clicks))


def _pairs(trace, watch, beeps, offsets, clicks):
    """Each beep of a one-beep tick against the first change of the screen in
    that tick."""
    gaps, sounds, screens = [], [], []
    for start, end in trace.ticks:
        if end - start > BEEPTWICE_MS:
            continue
        heard = [b for b in beeps if start <= b < start + 500]
        shown = watch.first_change(None, start, start + 500)
        if heard and shown is not None:
            gaps.append(heard[0] - shown)
            sounds.append(heard[0] - start)
            screens.append(shown - start)
    figures = screenwatch.summary("av.gap", gaps)
    # Each side against the tick's start: where a gap comes from.
    figures.update(screenwatch.summary("av.sound", sounds))
    figures.update(screenwatch.summary("av.screen", screens))
    figures["av.gap.p01"] = (screenwatch.ranked(gaps, 0.01), "ms")
    figures["av.pairs"] = (len(gaps), "beeps")
    figures["av.beeps"] = (len(beeps), "beeps")
    figures["av.calibration.spread"] = (max(offsets) - min(offsets), "ms")
    figures["av.calibration.drift"] = (offsets[-1] - offsets[0], "ms")
    figures["av.calibration.heard"] = (len(offsets), "clicks")
    figures["av.calibration.played"] = (clicks, "clicks")
    return figures
