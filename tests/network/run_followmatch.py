#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A match's clocks on screens of their own, through a real broker: a
mosquitto of the test's own, a leader started with --match individual, and
two followers, --side left and --side right, each on its own X server. Each
follower shows its side alone across the whole screen (its lamp from edge to
edge, its count in the middle, where the two-clock board has its gap), bright
and green on its turn, grey and red while the other side shoots, as the
leader's board shows that side; before the set, after the walk-up and after
a switch, all given on the broker's command topic.

Usage: run_followmatch.py PATH-TO-TARVELON [--keep]"""

import os
import sys
import time

sys.dont_write_bytecode = True  # keep the source tree clean
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "e2e"))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "support"))

from cornerreader import white_share  # noqa: E402
from frame import grab, save_png  # noqa: E402
from hands import TERMS_TITLE  # noqa: E402
from realparts import Desktop, SoundServer, wait_for  # noqa: E402
from run_match import grey_share, halves, lamp  # noqa: E402
from run_network import (HEIGHT, WIDTH, Broker, drive, leader_script, private_folders,  # noqa: E402
                         start_follower)
from session import Session  # noqa: E402

DEADLINE = 200
WALK_UP = 10


def whole_width(parts):
    """One side across the whole screen: its lamp band near either edge, and
    the count's band around the middle, where two halves leave their gap."""
    lamp_top, lamp_bottom = parts["left"]["lamp"][1], parts["left"]["lamp"][3]
    count_top, count_bottom = parts["left"]["count"][1], parts["left"]["count"][3]
    return {"lamp-left": (WIDTH // 20, lamp_top, WIDTH // 10, lamp_bottom),
            "lamp-right": (WIDTH * 9 // 10, lamp_top, WIDTH * 19 // 20, lamp_bottom),
            "middle": (WIDTH * 9 // 20, count_top, WIDTH * 11 // 20, count_bottom),
            "count": (WIDTH // 10, count_top, WIDTH * 9 // 10, count_bottom)}


def seen_alone(frame, box):
    """What a one-side screen shows: the lamp at either edge, whether its
    count reaches the middle, and the count bright (white) or grey."""
    ink = white_share(frame, box["middle"]) + grey_share(frame, box["middle"])
    white = white_share(frame, box["count"])
    count = "bright" if white > 0.01 else "grey" if grey_share(frame, box["count"]) > 0.01 else "none"
    return lamp(frame, box["lamp-left"]), lamp(frame, box["lamp-right"]), ink > 0.01, count


def seen_on_leader(frame, parts, side):
    """The same side on the leader's two-clock board: its lamp and count."""
    half = parts[side]
    white = white_share(frame, half["count"])
    count = "bright" if white > 0.01 else "grey" if grey_share(frame, half["count"]) > 0.01 else "none"
    return lamp(frame, half["lamp"]), count


def check_sides(checks, group, lead, screens, parts, box, expected):
    """Each follower shows its side alone as expected, and as the leader shows it."""
    leader_frame = grab(lead.env)
    for side, desktop in screens.items():
        frame = grab(desktop.env)
        want_lamp, want_count = expected[side]
        seen = seen_alone(frame, box)
        checks.check(group, "--side %s: its lamp %s from edge to edge, its count %s across the middle"
                     % (side, want_lamp, want_count), seen == (want_lamp, want_lamp, True, want_count),
                     "seen %s" % (seen,))
        on_leader = seen_on_leader(leader_frame, parts, side)
        checks.check(group, "--side %s: as the leader's board shows the %s side" % (side, side),
                     on_leader == (want_lamp, want_count), "the leader's %s side: %s" % (side, on_leader))


def keep_screens(root, group, lead, screens):
    save_png(lead.env, os.path.join(root, "%s-leader.png" % group))
    for side, desktop in screens.items():
        save_png(desktop.env, os.path.join(root, "%s-%s.png" % (group, side)))


def run(checks, program, root, procs):
    home, runtime, work, env = private_folders(root)
    broker = Broker(procs, root, env)
    env["URL"] = broker.url()
    wrapper = leader_script(root, program, broker.url(), ("--match", "individual"))

    sound = SoundServer(procs, env, runtime)
    lead = Session(procs, sound.env, wrapper, work, WIDTH, HEIGHT, slow=True)
    lead.accept_terms(checks, "leader")
    wait_for(lambda: not lead.op.windows(TERMS_TITLE), 10)
    lead.watcher.close()
    screens = {}
    for side in ("left", "right"):
        desktop = Desktop(procs, env, WIDTH, HEIGHT)
        start_follower(procs, program, env, work, "follower-" + side, desktop, extra=("--side", side))
        screens[side] = desktop
    parts = halves(WIDTH, HEIGHT)
    box = whole_width(parts)

    group = "before the set"
    shown = wait_for(lambda: all(seen_alone(grab(d.env), box)[:3] == ("red", "red", True)
                                 for d in screens.values()), 20)
    checks.check(group, "both followers show their side's clock alone", shown)
    check_sides(checks, group, lead, screens, parts, box, {"left": ("red", "grey"), "right": ("red", "grey")})
    keep_screens(root, "idle", lead, screens)

    group = "the left side's turn"
    broker.publish("operator", b"start")
    started = time.monotonic()
    # The walk-up begins at the leader's first tick after the command, within a second.
    time.sleep(max(0.0, started + WALK_UP + 2.5 - time.monotonic()))
    check_sides(checks, group, lead, screens, parts, box, {"left": ("green", "bright"), "right": ("red", "grey")})
    keep_screens(root, "left-turn", lead, screens)

    group = "the right side's turn"
    broker.publish("operator", b"next")
    time.sleep(1.5)
    check_sides(checks, group, lead, screens, parts, box, {"left": ("red", "grey"), "right": ("green", "bright")})
    keep_screens(root, "right-turn", lead, screens)
    lead.close()


def main(argv):
    drive(argv, __doc__, run, "tarvelon-followmatch-", DEADLINE)


if __name__ == "__main__":
    main(sys.argv)
