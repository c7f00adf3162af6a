#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The emergency stop through a real broker: a mosquitto of the test's own, a
leader and a follower with --sound, each on its own X server, both watched
through the X server's DAMAGE reports (the benchmark's screen watcher), so the
moment each screen changes is known to a millisecond. The stop is given by
the leader's E key and by the word "emergency" from a remote.

Usage: run_emergency_network.py PATH-TO-TARVELON PATH-TO-DAMAGEWATCH [--keep]"""

import os
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # keep the source tree clean
HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(SOURCE, "tests", "e2e"))
sys.path.insert(0, os.path.join(SOURCE, "tests", "support"))
sys.path.insert(0, os.path.join(SOURCE, "tests", "reliability"))

from keyboard import Keyboard  # noqa: E402
from keychecks import learn_by_keys, set_panel  # noqa: E402
from reader import Reader, describe  # noqa: E402
from realparts import Desktop, SoundServer, base_environment, wait_for  # noqa: E402
from run_emergency import ALARM_HZ, StopReader, lowest_lit_row, shows_stop  # noqa: E402
from run_keys import ready_for_keys  # noqa: E402
from run_network import HALL, USERS, Broker, Listener, drive, private_folders, start_follower  # noqa: E402
from screenchanges import ScreenChanges, without_mixes  # noqa: E402
from session import Session  # noqa: E402
from sound import Recorder  # noqa: E402

WIDTH, HEIGHT = 1024, 768
FOLLOWER_WITHIN = 0.050  # s after the leader's screen
DEADLINE = 300


class Noted(list):
    """A list that also notes each item appended in `also`."""

    def __init__(self, also, items):
        super().__init__(items)
        self.also = also

    def append(self, item):
        self.also.append(item)
        super().append(item)


class TimedChanges(ScreenChanges):
    """The screen watcher, keeping every drawing's time as well: the first
    drawing after a command dates a screen's change, whatever the time its
    reading of the change then took."""

    @property
    def _drawn(self):
        return self.__dict__["_pending"]

    @_drawn.setter
    def _drawn(self, items):
        self.__dict__.setdefault("drawings", [])
        self.__dict__["_pending"] = Noted(self.drawings, items)

    def pause(self):
        """Reads nothing until watch() again; the drawings are still noted."""
        with self._cond:
            self._watching = False

    def first_drawing(self, since):
        return next((t for t in list(self.drawings) if t >= since), None)


def stopped(state):
    return state.lamps == ("red",) and state.colour == "red"


def going(state):
    return state.colour in ("green", "yellow")


def timed(checks, group, what, leader, follower, test, act):
    """Runs `act` (which returns its moment) with both watchers reading
    nothing, so that they take no core from the screens they time; then when
    each screen first drew after it, and what each shows."""
    for screen in (leader, follower):
        screen.pause()
    since = act()
    time.sleep(0.3)
    first = leader.first_drawing(since), follower.first_drawing(since)
    led, followed = leader.state_now(), follower.state_now()
    name = "the follower shows %s within %d ms of the leader" % (what, FOLLOWER_WITHIN * 1000)
    if None in first:
        checks.check(group, name, False, "drawings after the command: leader %s, follower %s" % first)
    else:
        apart = first[1] - first[0]
        checks.check(group, name, test(led) and led == followed and apart <= FOLLOWER_WITHIN,
                     "%.0f ms after the leader (the leader %.0f ms after the command); leader %s, follower %s"
                     % (apart * 1000, (first[0] - since) * 1000, describe(led), describe(followed)))
    for screen in (leader, follower):
        screen.watch()
    return led


def pips_heard(recorder, since):
    return [t for t in recorder.tones() if since <= t.start <= since + 3
            and ALARM_HZ[0] <= t.frequency <= ALARM_HZ[1]]


def run(checks, program, root, procs, tool):
    home, runtime, work, env = private_folders(root)
    broker = Broker(procs, root, env)
    listener = Listener(procs, root, env, broker)
    env["URL"] = broker.url()
    credentials = os.path.join(root, "leader-credentials")
    with open(os.open(credentials, os.O_WRONLY | os.O_CREAT, 0o600), "w") as f:
        f.write("user=scoreboard\npassword=%s\n" % USERS["scoreboard"])
    wrapper = os.path.join(root, "leader.sh")
    with open(wrapper, "w") as f:
        f.write("#!/bin/sh\nexec '%s' --broker '%s' --mqtt-credentials '%s'\n"
                % (program, broker.url(), credentials))
    os.chmod(wrapper, 0o755)

    sound = SoundServer(procs, env, runtime)
    lead = Session(procs, sound.env, wrapper, work, WIDTH, HEIGHT, slow=True)
    reader = StopReader(lead.layout)
    lead.reader = lead.watcher.reader = lead.op.reader = reader
    keys = Keyboard(lead.env)
    ready_for_keys(lead, keys, checks)
    learn_by_keys(lead, keys, checks, "panel")
    frame = set_panel(lead, keys, "3", "40", "5")
    reader.digits_bottom = lowest_lit_row(frame, Reader.number_box(reader)) + 4
    lead.watcher.close()  # from here on the screen watchers look

    runtime2 = os.path.join(root, "run-follower")
    os.makedirs(runtime2, mode=0o700)
    follower_sound = SoundServer(procs, base_environment(home, runtime2), runtime2)
    heard = Recorder(procs, follower_sound.env)
    desktop = Desktop(procs, env, WIDTH, HEIGHT)
    follower = start_follower(procs, program, env, work, "follower", desktop, follower_sound)
    leader_screen = TimedChanges(procs, lead.env, tool, reader)
    follower_screen = TimedChanges(procs, desktop.env, tool, reader)
    group = "joining"
    same = wait_for(lambda: follower_screen.state_now() == leader_screen.state_now(), 15)
    checks.check(group, "the follower shows the leader's idle scoreboard", same,
                 describe(follower_screen.state_now()))
    leader_screen.watch()
    follower_screen.watch()

    group = "E on the leader"
    keys.press("s")
    shooting = leader_screen.wait_for(lambda s: s.colour == "green", 15)
    checks.check(group, "the end started by S reaches its shooting", shooting is not None)
    time.sleep(1.3)
    pressed = []
    frozen = timed(checks, group, "the stop", leader_screen, follower_screen, stopped,
                   lambda: pressed.append(keys.press("e")) or pressed[0])
    pressed = pressed[0]
    follower_frame = follower_screen.fresh()
    checks.check(group, "the follower shows STOP under the frozen red count, as the leader",
                 shows_stop(lead, follower_frame) and shows_stop(lead, leader_screen.fresh()),
                 describe(reader.state(follower_frame)))
    lines = listener.lines()
    checks.check(group, "the leader publishes the stop as a field of its version 4 document",
                 any('"emergency":true' in line and '"v":4' in line for line in lines[-6:]),
                 "; ".join(lines[-3:]))
    time.sleep(2.0)
    pips = pips_heard(heard, pressed)
    checks.check(group, "the follower with --sound plays the pips too", len(pips) >= 5,
                 "heard %s" % [t for t in heard.tones() if t.start >= pressed], sound=True)
    still = [s for _, s in without_mixes(follower_screen.take())]
    checks.check(group, "nothing moves on the follower while stopped", frozen is not None
                 and all(s == frozen for s in still), "saw %s" % [describe(s) for s in still])

    group = "remote"
    # A remote that is already connected, as a phone's app is, sends each line
    # as one command: the timing is the scoreboards', not a client starting.
    remote = procs.start("remote", ["mosquitto_pub", "-h", "127.0.0.1", "-p", str(broker.port),
                                    "-q", "1", "-u", "operator", "-P", USERS["operator"],
                                    "-t", "tarvelon/%s/command" % HALL, "-l"],
                         env, stdin=subprocess.PIPE)
    time.sleep(1.0)

    def send(word):
        def act():
            sent = time.monotonic()
            remote.stdin.write(word + b"\n")
            remote.stdin.flush()
            return sent
        return act
    resumed = timed(checks, group, "the resume sent as \"emergency\"", leader_screen, follower_screen,
                    going, send(b"emergency"))
    # The count goes on from the frozen one (a second may have passed by the look).
    checks.check(group, "the remote's word resumes from the frozen count",
                 frozen is not None and resumed.number in (frozen.number, str(int(frozen.number) - 1)),
                 "%s, then %s" % (describe(frozen) if frozen else "-", describe(resumed)))
    time.sleep(1.5)
    timed(checks, group, "the stop sent as \"emergency\"", leader_screen, follower_screen, stopped,
          send(b" EMERGENCY"))
    time.sleep(1.6)
    broker.publish("operator", b"finish")
    over = wait_for(lambda: leader_screen.state_now().number == "40"
                    and not shows_stop(lead, follower_screen.fresh()), 4)
    checks.check(group, "Finish from the remote gives the stopped end up on both screens", over)

    heard.stop()
    leader_screen.close()
    follower_screen.close()
    checks.check("closing", "the follower is still running at the end", follower.poll() is None)
    lead.close()


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    tool = os.path.abspath(argv[2])
    drive([argv[0], argv[1]] + argv[3:], __doc__,
          lambda checks, program, root, procs: run(checks, program, root, procs, tool),
          "tarvelon-net-stop-", DEADLINE)


if __name__ == "__main__":
    main(sys.argv)
