#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A soak of the real program on the real parts: ends run back to back for
minutes or hours on a private X server (Xvfb with openbox) and sound server
(a PulseAudio null sink), in every mode, with short times typed into the
panel and Start given by real key presses and clicks, on the program's own
one-second beat and through its real sound layer. It is watched from outside
only: the X server's reports of what it drew (with a screenshot read at
each), a recording of the sink, and the program's memory in /proc; a
witness beside it reports when the machine itself stood still. The checks
are in soakjudge.py.

With --network the program runs as the leader of a broker of the run's own
and one follower shows what it shows on another X server; the follower's
screen is watched the same way and compared with the leader's, end by end
(followercompare.py).

Usage: run_soak.py PATH-TO-TARVELON PATH-TO-DAMAGEWATCH PATH-TO-STALLWATCH
                   [--minutes N] [--seed N] [--network] [--keep]"""

import os
import random
import sys
import time

sys.dont_write_bytecode = True  # keep the source tree clean
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
sys.path.insert(0, os.path.join(HERE, "..", "support"))

from followercompare import FollowerCompare  # noqa: E402
from endmodel import OPTIONS, end_ticks, panel_letters, toggles_order  # noqa: E402
from harness import drive, leave_session  # noqa: E402
from hands import TERMS_TITLE  # noqa: E402
from keyboard import Keyboard  # noqa: E402
from longrecorder import LongRecorder  # noqa: E402
from machinestalls import MachineStalls, stalled_within  # noqa: E402
from memorywatch import MemoryWatch  # noqa: E402
from panel import close_panel, learn_references, open_panel  # noqa: E402
from reader import State, describe  # noqa: E402
from screenchanges import ScreenChanges  # noqa: E402
from session import MAIN_TITLE, Session  # noqa: E402
from soakjudge import Judge  # noqa: E402
from soaknetwork import SoakNetwork  # noqa: E402

MODES = ("ends AB", "single", "warmup", "ends CD")
START_KEYS = ("s", "Return", "F5")
CLICK_EVERY = 4  # every fourth end is started with the footer's Start image
AFTER_END = 0.6  # s watched after an end's last state: nothing more may change


def warm_up(seconds):
    """How long the memory is left to settle before it is judged."""
    return min(180.0, max(60.0, seconds / 4))


class Soak:
    def __init__(self, session, recorder, memory, stalls, checks, seed, network=None):
        self.session, self.recorder, self.memory = session, recorder, memory
        self.network = network
        self.compare = FollowerCompare(checks, "follower") if network else None
        self.watch = session.watcher
        self.keys = Keyboard(session.env)
        self.rng = random.Random(seed)
        self.judge = Judge(checks, "soak", stalls.within)
        self.swap = 0  # which pair starts the next standard end, as the model knows it
        self.count = 0
        self.heard_until = None

    def run(self, seconds):
        began = time.monotonic()
        self.heard_until = began
        until = began + seconds
        block = 0
        while time.monotonic() < until:
            mode = MODES[block % len(MODES)]
            times = self.configure(mode)
            for _ in range(self.rng.randint(2, 4)):
                if time.monotonic() >= until:
                    break
                self.run_end(mode, *times)
            block += 1
            print("%5.1f min: %d ends, %d ticks; faults: %s" % (
                (time.monotonic() - began) / 60, self.count, self.judge.ticks,
                {k: len(v) for k, v in self.judge.faults.items()} or "none"), flush=True)
        self.judge.finish(self.memory.samples, began + warm_up(seconds))
        if self.network:
            self.compare.finish()
            self.judge.memory(self.network.memory.samples, began + warm_up(seconds),
                              "the follower's")

    def configure(self, mode):
        """Short times and the mode, typed and chosen in the panel by hand."""
        prep, shoot = self.rng.randint(1, 3), self.rng.randint(2, 6)
        warn = self.rng.randint(0, shoot + 1)
        session = self.session
        open_panel(session)
        session.op.choose(OPTIONS[mode])
        if mode == "warmup":
            self.swap = 0  # choosing the warm-up puts AB first again
        for box, value in ((session.layout.prep, prep), (session.layout.seconds, shoot),
                           (session.layout.warning, warn)):
            session.op.type_into(box, str(value))
        close_panel(session, with_cross=self.rng.random() < 0.5)
        session.op.leave_footer()
        time.sleep(0.3)  # the panel's last repaint
        shown = self.watch.watch()
        if self.network and not self.network.settle(shown):
            self.compare.fault("joined", "set to %s %d/%d/%d: the follower shows %s" % (
                mode, prep, shoot, warn, describe(self.network.watch.state_now())))
        want = State(("red",), str(shoot), "red", panel_letters(mode), shown.centre)
        if shown != want:
            self.judge.fault("panel", "set to %s %d/%d/%d shows %s" % (
                mode, prep, shoot, warn, describe(shown)))
        return prep, shoot, warn

    def run_end(self, mode, prep, shoot, warn):
        self.count += 1
        label = "%s #%d (%d/%d/%d)" % (mode, self.count, prep, shoot, warn)
        ticks = end_ticks(mode, self.swap, prep, shoot, warn)
        time.sleep(self.rng.uniform(0.1, 1.5))  # Start anywhere between two beats
        self.judge.idle(label, self.watch.take())
        before = self.watch.state_now()
        if self.count % CLICK_EVERY == 0:
            press = self.session.op.click_footer("start")
            self.session.op.leave_footer()
        else:
            press = self.keys.press(self.rng.choice(START_KEYS))
        final = ticks[-1].state
        seen = self.watch.wait_for(lambda state: state == final, ticks[-1].number + 3)
        time.sleep(AFTER_END)
        log = self.watch.take()
        quiet = (seen[0] if seen else time.monotonic()) + AFTER_END
        tones = self.recorder.tones_between(self.heard_until, quiet)
        self.heard_until = quiet
        self.recorder.forget(quiet - 0.3)
        self.judge.end(label, before, press, log, ticks, tones)
        if self.network:
            self.compare.end(label, log, self.network.end_log(final), quiet,
                             [t.state for t in ticks if t.flash])
        if seen and toggles_order(mode):
            self.swap ^= 1


def ready(session, checks):
    """Past the terms window, the keyboard on the scoreboard, and the reader
    taught the program's own glyphs through the panel."""
    session.accept_terms(checks, "start")
    deadline = time.monotonic() + 10
    while session.op.windows(TERMS_TITLE) and time.monotonic() < deadline:
        time.sleep(0.1)
    window = session.op.wait_window(MAIN_TITLE, 5)
    if session.op.xdotool("getactivewindow").strip() != window:
        raise RuntimeError("the scoreboard is not the active window after the terms")
    time.sleep(0.5)
    first = session.watcher.fresh()
    session.reader.learn_banner(first)
    session.reader.learn_letters(first, "A", "B")
    learn_references(session, checks, "panel")


def run(procs, env, args, checks, recorder, options):
    def watcher(display_env, reader):
        return ScreenChanges(procs, display_env, options.tool, reader)
    # glibc's allocator raises its threshold for mapping big blocks to the
    # size of the last one freed, so the pictures drawn every second come from
    # the heap and leave holes in it that would hide a leak from /proc for
    # many ends; fixed at its default, they are mapped and unmapped.
    env = dict(env, GLIBC_TUNABLES="glibc.malloc.mmap_threshold=131072")
    stalls = MachineStalls(procs, env, options.stall_tool)
    network = SoakNetwork(procs, env, args.root) if options.network else None
    session = Session(procs, env, args.program, args.workdir, 1024, 768, args.slow,
                      options=network.leader_options() if network else (), watcher=watcher)
    memory = MemoryWatch(session.app.pid)
    try:
        ready(session, checks)
        if network:
            network.attach(args.program, args.workdir, 1024, 768, options.tool, session.reader)
        Soak(session, recorder, memory, stalls, checks, options.seed,
             network).run(options.minutes * 60)
        if network:
            checks.check("follower", "the follower still runs at the end", network.running())
        session.close_with_image(checks, "close", args.close_limit)
    finally:
        memory.stop()
        if network:
            network.close()
        print(stall_summary(stalls), flush=True)
        stalls.close()
        leave_session(session, args.root, "soak")


def stall_summary(stalls):
    spans = stalls.spans()
    if not spans:
        return "the machine never stood still for more than 5 ms (%d processors watched)" % (
            stalls.processors)
    longest = max(b - a for a, b in spans)
    total = stalled_within(spans, min(a for a, _ in spans), max(b for _, b in spans))
    return ("the machine stood still %d times for more than 5 ms (%d processors watched), "
            "for up to %.0f ms, %.0f ms in all" % (len(spans), stalls.processors,
                                                   longest * 1000, total * 1000))


class Options:
    def __init__(self, argv):
        if len(argv) < 4:
            sys.exit(__doc__)
        self.tool = os.path.abspath(argv[2])
        self.stall_tool = os.path.abspath(argv[3])
        self.minutes = float(_value(argv, "--minutes", 10))
        self.seed = int(_value(argv, "--seed", time.time_ns() % 1000000))
        self.network = "--network" in argv


def _value(argv, name, default):
    return argv[argv.index(name) + 1] if name in argv else default


def main(argv):
    options = Options(argv)
    print("seed %d (--seed %d repeats the plan), %.1f minutes%s" % (
        options.seed, options.seed, options.minutes,
        ", a broker's leader with one follower" if options.network else ""), flush=True)

    def steps(procs, env, args, checks, recorder):
        return [lambda: run(procs, env, args, checks, recorder, options)]

    deadline = int(options.minutes * 60) + 300
    return drive(argv, __doc__, "tarvelon-soak-", deadline, steps, recorder_type=LongRecorder)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
