#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The emergency stop through a real broker: a mosquitto of the test's own, a
leader and a follower with --sound, each on its own X server, both watched
through the X server's DAMAGE reports (the benchmark's screen watcher), so the
moment each screen changes is known to a millisecond. The stop is given by
the leader's E key and by the word "emergency" from a remote.

Usage: run_emergency_network.py PATH-TO-TARVELON PATH-TO-DAMAGEWATCH [--keep]"""

import os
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
from run_network import USERS, Broker, Listener, drive, start_follower  # noqa: E402
from screenchanges import ScreenChanges, without_mixes  # noqa: E402
from session import Session, make_sounds  # noqa: E402
from sound import Recorder  # noqa: E402

WIDTH, HEIGHT = 1024, 768
FOLLOWER_WITHIN = 0.050  # s after the leader's screen
DEADLINE = 300


def stopped(state):
    return state.lamps == ("red",) and state.colour == "red"


def going(state):
    return state.colour in ("green", "yellow")


def compare(checks, group, what, leader, follower, test, since):
    """When each screen first showed a state passing `test` after `since`."""
    led = leader.wait_for(test, 3)
    followed = follower.wait_for(test, 3)
    if not led or not followed:
        checks.check(group, "the follower shows %s within %d ms of the leader" % (what, FOLLOWER_WITHIN * 1000),
                     False, "leader %s, follower %s" % (led, followed))
        return None
    apart = followed[0] - led[0]
    checks.check(group, "the follower shows %s within %d ms of the leader" % (what, FOLLOWER_WITHIN * 1000),
                 apart <= FOLLOWER_WITHIN and led[1] == followed[1],
                 "%.0f ms after the leader (%.0f ms after the command); leader %s, follower %s"
                 % (apart * 1000, (led[0] - since) * 1000, describe(led[1]), describe(followed[1])))
    return led[1]


def version_note_shown(frame):
    """The note's dark grey box (#404040) across the middle of the screen."""
    points = [frame.rgb(x, HEIGHT // 2) for x in range(WIDTH // 8, WIDTH * 7 // 8, 8)]
    return sum(p == (0x40, 0x40, 0x40) for p in points) > len(points) // 3


def pips_heard(recorder, since):
    return [t for t in recorder.tones() if since <= t.start <= since + 3
            and ALARM_HZ[0] <= t.frequency <= ALARM_HZ[1]]


def run(checks, program, root, procs, tool):
    home, runtime, work = (os.path.join(root, n) for n in ("home", "run", "work"))
    for folder in (home, runtime, work):
        os.makedirs(folder, mode=0o700)
    make_sounds(work)
    env = base_environment(home, runtime)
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
    leader_screen = ScreenChanges(procs, lead.env, tool, reader)
    follower_screen = ScreenChanges(procs, desktop.env, tool, reader)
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
    leader_screen.take()
    follower_screen.take()
    pressed = keys.press("e")
    frozen = compare(checks, group, "the stop", leader_screen, follower_screen, stopped, pressed)
    time.sleep(0.3)
    follower_frame = follower_screen.fresh()
    checks.check(group, "the follower shows STOP under the frozen red count, as the leader",
                 shows_stop(lead, follower_frame) and shows_stop(lead, leader_screen.fresh()),
                 describe(reader.state(follower_frame)))
    lines = listener.lines()
    checks.check(group, "the leader publishes the stop as a field of its version 2 document",
                 any('"emergency":true' in line and '"v":2' in line for line in lines[-6:]),
                 "; ".join(lines[-3:]))
    time.sleep(2.0)
    pips = pips_heard(heard, pressed)
    checks.check(group, "the follower with --sound plays the pips too", len(pips) >= 5,
                 "heard %s" % [t for t in heard.tones() if t.start >= pressed], sound=True)
    still = [s for _, s in without_mixes(follower_screen.take())]
    checks.check(group, "nothing moves on the follower while stopped", frozen is not None
                 and all(s == frozen for s in still), "saw %s" % [describe(s) for s in still])

    group = "remote"
    leader_screen.take()
    follower_screen.take()
    sent = time.monotonic()
    broker.publish("operator", b"emergency")
    resumed = compare(checks, group, "the resume sent as \"emergency\"", leader_screen, follower_screen,
                      going, sent)
    checks.check(group, "the remote's word resumes from the frozen count",
                 resumed is not None and frozen is not None and resumed.number == frozen.number,
                 "%s, then %s" % (describe(frozen) if frozen else "-", describe(resumed) if resumed else "-"))
    time.sleep(1.5)
    leader_screen.take()
    follower_screen.take()
    sent = time.monotonic()
    broker.publish("operator", b" EMERGENCY\n")
    compare(checks, group, "the stop sent as \"emergency\"", leader_screen, follower_screen, stopped, sent)
    time.sleep(1.6)
    broker.publish("operator", b"finish")
    over = wait_for(lambda: leader_screen.state_now().number == "40"
                    and not shows_stop(lead, follower_screen.fresh()), 4)
    checks.check(group, "Finish from the remote gives the stopped end up on both screens", over)

    # A leader of another version: the follower says so and guesses nothing.
    group = "another version"
    time.sleep(1.5)
    before = follower_screen.state_now()
    broker.publish("scoreboard", b'{"number":"  7","v":3}', topic="scoreboard")
    noted = wait_for(lambda: version_note_shown(follower_screen.fresh()), 3)
    checks.check(group, "a scoreboard of version 3 brings a note across the follower's screen",
                 noted is not None)
    with open(os.path.join(root, "follower.log"), errors="replace") as f:
        logged = [line for line in f if "scoreboard version 3" in line]
    checks.check(group, "and one line in its log", len(logged) == 1, "%d lines" % len(logged))
    keys.press("s")  # the leader publishes its own version again
    gone = wait_for(lambda: not version_note_shown(follower_screen.fresh())
                    and follower_screen.state_now() == leader_screen.state_now(), 4)
    checks.check(group, "the leader's next scoreboard takes the note away and shows again",
                 gone is not None and before.number == "40", describe(follower_screen.state_now()))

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
