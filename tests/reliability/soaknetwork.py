# SPDX-License-Identifier: GPL-3.0-or-later
"""The soak with the broker link attached: a mosquitto of the run's own (the
club's access list), the soaked program as its leader and one follower on a
desktop of its own, watched as the leader is, from outside."""

import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "network"))

from realparts import Desktop, wait_for  # noqa: E402
from memorywatch import MemoryWatch  # noqa: E402
from run_network import USERS, Broker, start_follower  # noqa: E402
from screenchanges import ScreenChanges  # noqa: E402

from followercompare import SHOW_WITHIN  # noqa: E402


class SoakNetwork:
    def __init__(self, procs, env, root):
        self.procs, self.env = procs, env
        self.broker = Broker(procs, root, env)
        self.credentials = os.path.join(root, "leader-credentials")
        with open(os.open(self.credentials, os.O_WRONLY | os.O_CREAT, 0o600), "w") as f:
            f.write("user=scoreboard\npassword=%s\n" % USERS["scoreboard"])
        self.watch = self.proc = self.memory = self.desktop = None

    def leader_options(self):
        return ("--broker", self.broker.url(), "--mqtt-credentials", self.credentials)

    def attach(self, program, workdir, width, height, tool, reader):
        """Starts the follower and its watcher; `reader` already knows the
        program's glyphs (the follower draws them pixel for pixel)."""
        self.desktop = Desktop(self.procs, self.env, width, height)
        self.proc = start_follower(self.procs, program, dict(self.env, URL=self.broker.url()),
                                   workdir, "follower", self.desktop)
        self.memory = MemoryWatch(self.proc.pid)
        self.watch = ScreenChanges(self.procs, self.desktop.env, tool, reader)

    def settle(self, shown):
        """Waits for the follower to show `shown`, then logs its changes
        afresh; False when it never did."""
        shows = wait_for(lambda: self.watch.state_now() == shown, 2 * SHOW_WITHIN)
        self.watch.watch()
        return shows is not None

    def end_log(self, final):
        """The follower's changes of the end just over, once it shows `final`
        (or SHOW_WITHIN has passed)."""
        self.watch.wait_for(lambda state: state == final, SHOW_WITHIN + 0.5)
        time.sleep(0.1)  # a repaint's last pieces
        return self.watch.take()

    def running(self):
        return self.proc is not None and self.proc.poll() is None

    def close(self):
        if self.memory:
            self.memory.stop()
        if self.watch:
            self.watch.close()
