#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A leader's session of ends and clock on a follower, through a real broker:
a mosquitto of the test's own, a leader started with --ends 2
--practice-ends 1 --clock and short times typed into its panel, and a
follower, each on its own X server. The follower's screen must be the leader's pixel for pixel
(the clock's letters by their size and place: their smoothed edges may differ),
its end count and clock read as words (OCR) as well, before, during and after
an end started from the broker. (During the end the count's digits may differ
from the leader's at their smoothed edges, so the pictures are compared whole
only while no count runs.)

Usage: run_followsession.py PATH-TO-TARVELON [--keep]"""

import hashlib
import os
import sys
import time

sys.dont_write_bytecode = True  # keep the source tree clean
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "e2e"))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "support"))

from cornerreader import read, regions, spaced, white_share  # noqa: E402
from frame import grab, save_png  # noqa: E402
from hands import TERMS_TITLE  # noqa: E402
from panel import configure  # noqa: E402
from realparts import Desktop, SoundServer, wait_for  # noqa: E402
from run_network import (HEIGHT, WIDTH, Broker, Screen, drive, leader_script,  # noqa: E402
                         private_folders, start_follower)
from session import Session  # noqa: E402

END_TICKS = 12
DEADLINE = 200


def words(env, which):
    return spaced(read(env, regions(WIDTH, HEIGHT)[which]))


def board_outside_clock(frame, rows):
    """A digest of the board above the footer, the clock's corner left out."""
    left, top, right, bottom = regions(WIDTH, HEIGHT)["clock"]
    digest = hashlib.sha1()
    for y in range(rows):
        row = frame.pixels[y * frame.stride:(y + 1) * frame.stride]
        if top <= y < bottom:
            digest.update(row[:left * frame.bpp])
            digest.update(row[right * frame.bpp:])
        else:
            digest.update(row)
    return digest.hexdigest()


def clock_ink(frame):
    """The rows and columns the clock's white letters take: where it stands, how large."""
    left, top, right, bottom = regions(WIDTH, HEIGHT)["clock"]
    lit = [(x, y) for y in range(top, bottom) for x in range(left, right)
           if min(frame.rgb(x, y)) >= 128]
    if not lit:
        return None
    xs, ys = [x for x, _ in lit], [y for _, y in lit]
    return min(xs), min(ys), max(xs), max(ys)


def same_screens(leader, follower, rows, timeout):
    # The clock's letters may differ from the leader's at their smoothed edges
    # (the same size and place, the same words); everything else is compared
    # pixel for pixel.
    def same():
        lead, follow = leader.latest, follower.latest
        return (lead is not None and follow is not None
                and board_outside_clock(follow, rows) == board_outside_clock(lead, rows)
                and clock_ink(follow) == clock_ink(lead))
    return wait_for(same, timeout)


def keep_screens(root, group, lead, follow):
    """Both screens as pictures, for a failed run to be read."""
    for name, env in (("leader", lead), ("follower", follow)):
        save_png(env, os.path.join(root, "%s-%s.png" % (group, name)))


def check_corner(checks, group, lead, follow, count):
    """Both screens read the same words, the count as expected, a clock on both."""
    read_lead, read_follow = words(lead, "count"), words(follow, "count")
    checks.check(group, "the leader's and the follower's corner read %r" % count,
                 read_lead == count and read_follow == count,
                 "leader %r, follower %r" % (read_lead, read_follow))
    clock_lead, clock_follow = words(lead, "clock"), words(follow, "clock")
    checks.check(group, "the follower shows the leader's clock",
                 len(clock_lead) == 5 and clock_lead[2] == ":" and clock_follow == clock_lead,
                 "leader %r, follower %r" % (clock_lead, clock_follow))


def run(checks, program, root, procs):
    home, runtime, work, env = private_folders(root)
    broker = Broker(procs, root, env)
    env["URL"] = broker.url()
    wrapper = leader_script(root, program, broker.url(), ("--ends", "2", "--practice-ends", "1", "--clock"))

    sound = SoundServer(procs, env, runtime)
    lead = Session(procs, sound.env, wrapper, work, WIDTH, HEIGHT, slow=True)
    lead.accept_terms(checks, "leader")
    wait_for(lambda: not lead.op.windows(TERMS_TITLE), 10)
    time.sleep(0.5)
    lead.reader.learn_banner(lead.watcher.fresh())
    configure(lead, "2", "3", "1", "AB")
    lead.op.move(*lead.layout.display_spot)
    lead.watcher.close()
    rows = lead.layout.footer.top
    leader = Screen("leader", lead.env, rows)
    desktop = Desktop(procs, env, WIDTH, HEIGHT)
    follower_proc = start_follower(procs, program, env, work, "follower", desktop)
    follower = Screen("follower", desktop.env, rows)

    group = "idle"
    checks.check(group, "the follower shows the leader's board and corner pixel for pixel, "
                 "and its clock the same size in the same place",
                 same_screens(leader, follower, rows, 15))
    keep_screens(root, group, lead.env, desktop.env)
    check_corner(checks, group, lead.env, desktop.env, "Practice 1 of 1")

    group = "end"
    broker.publish("operator", b"start")
    time.sleep(2.5)
    keep_screens(root, group, lead.env, desktop.env)
    count = words(desktop.env, "count")
    # No white in the clock's corner: OCR finds words even in a blank picture.
    clock = white_share(grab(desktop.env), regions(WIDTH, HEIGHT)["clock"])
    checks.check(group, "the follower's corner reads 'Practice 1 of 1', and no clock",
                 count == "Practice 1 of 1" and clock == 0, "count %r, clock's white %.3f" % (count, clock))
    closed = wait_for(lambda: words(lead.env, "count") == "End 1 of 2", END_TICKS + 6, pause=0.5)
    checks.check(group, "the end closes on the leader", closed)
    time.sleep(1.5)
    checks.check(group, "after it the follower's screen is the leader's again",
                 same_screens(leader, follower, rows, 3))
    check_corner(checks, group, lead.env, desktop.env, "End 1 of 2")

    for screen in (leader, follower):
        screen.close()
    checks.check("closing", "the follower is still running", follower_proc.poll() is None)
    lead.close()


def main(argv):
    drive(argv, __doc__, run, "tarvelon-followsession-", DEADLINE)


if __name__ == "__main__":
    main(sys.argv)
