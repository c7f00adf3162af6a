#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The screen kept awake, on the real parts: each scoreboard on an Xvfb of its
own (with openbox) whose screen saver blanks after 2 s without input, and a
private session bus with a stand-in org.freedesktop.ScreenSaver service
(screensaver_standin.py). While the scoreboard is shown the X server's
screen saver (MIT-SCREEN-SAVER) stays off and the desktop holds one Inhibit
with the reason; once the program has closed (its close image, SIGTERM,
SIGINT) the matching UnInhibit has come and the screen saver comes on.

Usage: run_awake.py PATH-TO-TARVELON [--keep]"""

import json
import os
import re
import signal
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # keep the source tree clean
HERE = os.path.dirname(os.path.abspath(__file__))
TESTS = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(TESTS, "e2e"))
sys.path.insert(0, os.path.join(TESTS, "support"))
sys.path.insert(0, os.path.join(TESTS, "network"))

from Xlib import display as xdisplay  # noqa: E402

from realparts import Desktop, wait_for  # noqa: E402
from harness import drive  # noqa: E402
from hands import TERMS_TITLE  # noqa: E402
from run_network import USERS, Broker  # noqa: E402
from session import Session  # noqa: E402

WIDTH, HEIGHT = 800, 600
SAVER_AFTER = 2  # s without input before the X server blanks
SHOWN_FOR = 6.0  # s the screen saver must stay off with a scoreboard shown
COMES_ON_WITHIN = 3.0  # s after the program has gone
ON_STATES = (1, 2)  # MIT-SCREEN-SAVER: on, cycling
REASON = "Scoreboard shown"


class SaverProbe:
    """The X server's screen-saver state, asked as often as we like."""

    def __init__(self, env):
        self.display = xdisplay.Display(env["DISPLAY"])
        self.root = self.display.screen().root
        subprocess.run(["xset", "s", str(SAVER_AFTER), "0"], env=env, check=True)

    def state(self):
        return self.root.screensaver_query_info().state

    def states_for(self, seconds):
        states, deadline = [], time.monotonic() + seconds
        while time.monotonic() < deadline:
            states.append(self.state())
            time.sleep(0.2)
        return states

    def comes_on_within(self, seconds):
        began = time.monotonic()
        while time.monotonic() - began < seconds:
            if self.state() in ON_STATES:
                return time.monotonic() - began
            time.sleep(0.05)
        return None

    def close(self):
        self.display.close()


class Bus:
    """A private session bus with the stand-in service on it."""

    def __init__(self, procs, env, root):
        self.log = os.path.join(root, "screensaver-calls.jsonl")
        address_file = os.path.join(root, "bus-address")
        with open(address_file, "w") as out:
            procs.start("dbus-daemon", ["dbus-daemon", "--session", "--nofork", "--print-address"],
                        env, stdout=out)
        wait_for(lambda: _read(address_file).strip(), 10, "the session bus")
        self.address = _read(address_file).strip()
        self.env = dict(env, DBUS_SESSION_BUS_ADDRESS=self.address)
        ready = os.path.join(root, "standin-ready")
        procs.start("standin", [sys.executable, os.path.join(HERE, "screensaver_standin.py"),
                                self.log, ready], self.env)
        wait_for(lambda: os.path.exists(ready), 10, "the stand-in screen saver service")

    def calls(self):
        return [json.loads(line) for line in _read(self.log).splitlines()]


def _read(path):
    try:
        with open(path) as f:
            return f.read()
    except FileNotFoundError:
        return ""


def check_saver_works(checks, procs, env):
    """Without the program this X server blanks within the time: the checks
    below could fail."""
    desktop = Desktop(procs, env, WIDTH, HEIGHT)
    probe = SaverProbe(desktop.env)
    subprocess.run(["xset", "s", "reset"], env=desktop.env, check=True)
    took = probe.comes_on_within(SAVER_AFTER + COMES_ON_WITHIN)
    checks.check("no program", "the screen saver comes on by itself after %d s" % SAVER_AFTER,
                 took is not None, "after %s s" % took)
    probe.close()
    desktop.close()


def end_program(session, how, args, checks, group):
    if how == "image":
        session.accept_terms(checks, group)
        wait_for(lambda: not session.op.windows(TERMS_TITLE), 10, "the terms window to go")
        time.sleep(0.5)
        session.reader.learn_banner(session.watcher.fresh())  # to find the footer under it
        session.close_with_image(checks, group, args.close_limit)
        return
    moment = time.monotonic()
    session.app.send_signal(getattr(signal, how))
    try:
        code = session.app.wait(timeout=args.close_limit + 3)
    except subprocess.TimeoutExpired:
        code = None
    took = time.monotonic() - moment
    checks.check(group, "%s closes the program within %.1f s, status 0" % (how, args.close_limit),
                 code == 0 and took <= args.close_limit, "exit status %s after %.2f s" % (code, took))


def check_run(checks, procs, env, args, bus, group, options, how):
    """One scoreboard from start to end: the X screen saver and the desktop's
    inhibition while it is shown, and after."""
    mark = len(bus.calls()) if bus else 0  # where this run's calls begin
    log = os.path.join(procs.logdir, "tarvelon-%dx%d.log" % (WIDTH, HEIGHT))
    log_mark = len(_read(log))
    session = Session(procs, env, args.program, args.workdir, WIDTH, HEIGHT, args.slow, options)
    probe = SaverProbe(session.env)
    subprocess.run(["xset", "s", "reset"], env=session.env, check=True)
    states = probe.states_for(SHOWN_FOR)
    checks.check(group, "the screen saver stays off for %.0f s while shown" % SHOWN_FOR,
                 not any(s in ON_STATES for s in states), "states seen %s" % sorted(set(states)))
    held = bus.calls()[mark:] if bus else []
    if bus:
        ok = len(held) == 1 and held[0]["call"] == "Inhibit" and held[0]["reason"] == REASON \
            and held[0]["application"] == "Tarvelon"
        checks.check(group, "one Inhibit with the reason %r while shown" % REASON, ok, str(held))
    end_program(session, how, args, checks, group)
    took = probe.comes_on_within(COMES_ON_WITHIN)
    checks.check(group, "the screen saver comes on within %.0f s after the program closed"
                 % COMES_ON_WITHIN, took is not None, "after %s s" % took)
    if bus:
        after = bus.calls()[mark + len(held):]
        cookie = held[0].get("cookie") if held else None
        ok = len(after) == 1 and after[0]["call"] == "UnInhibit" and cookie is not None \
            and after[0]["cookie"] == cookie and after[0]["sender"] == held[0]["sender"]
        checks.check(group, "the matching UnInhibit at the close, and nothing more", ok, str(after))
    else:
        said = _read(log)[log_mark:]
        complaint = re.search(r"ScreenSaver|QDBus|D-Bus|DBus|session bus", said)
        checks.check(group, "says nothing of the missing bus", complaint is None, said[-300:])
    probe.close()
    session.close()


def steps(procs, env, args, checks, recorder):
    root = args.root
    bus = Bus(procs, env, root)
    broker = Broker(procs, root, env)
    follower_env = dict(bus.env, TARVELON_MQTT_USER="screen", TARVELON_MQTT_PASSWORD=USERS["screen"])
    no_bus = {k: v for k, v in env.items() if k != "DBUS_SESSION_BUS_ADDRESS"}
    runs = [
        # (group, environment, options, how it ends, the bus whose calls are checked)
        ("scoreboard, closed with its close image", bus.env, [], "image", bus),
        ("scoreboard, SIGTERM with the terms open", bus.env, [], "SIGTERM", bus),
        ("scoreboard, SIGINT", bus.env, [], "SIGINT", bus),
        ("follower, SIGTERM", follower_env, ["--follow", broker.url()], "SIGTERM", bus),
        ("scoreboard without a session bus", no_bus, [], "SIGTERM", None),
    ]
    yield lambda: check_saver_works(checks, procs, env)
    for run in runs:
        yield lambda run=run: check_run(checks, procs, run[1], args, run[4], run[0], run[2], run[3])


if __name__ == "__main__":
    sys.exit(drive(sys.argv, __doc__, "tarvelon-awake-", 300, steps))
