#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A follower that does not follow its leader, through a real broker (a
mosquitto of the test's own with the shipped access list, as run_network.py):
a leader (left idle: only its beat keeps its scoreboard coming) and a
follower, each on its own X server. For each case of the table the
follower's screenshots within 3 s of the fault must show no coloured count,
dark lamps and the large note naming the hall, read back by OCR; the log
must say why. Also: the idle leader's scoreboard on the broker once a second,
unchanged, and the leader's console saying how its broker link stands.

Usage: run_lostleader.py PATH-TO-TARVELON [--keep]"""

import os
import signal
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # keep the source tree clean
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "e2e"))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "support"))

from cornerreader import read, words_at  # noqa: E402
from frame import grab  # noqa: E402
from hands import Operator  # noqa: E402
from layout import Layout  # noqa: E402
from realparts import Desktop, Monitor, SoundServer, wait_for  # noqa: E402
from run_network import (HALL, HEIGHT, NOTE_GREY, NOTE_ROWS, USERS, WIDTH, Broker,  # noqa: E402
                         Listener, drive, note_shown, private_folders)
from scoreboard import colour_counts, lit_lamps  # noqa: E402
from session import Session  # noqa: E402

DEADLINE = 300
WITHIN = 3.0  # s from the fault to the follower's saying so
LAYOUT = Layout(WIDTH, HEIGHT)
NOTE_TOP, NOTE_BOTTOM = NOTE_ROWS
CONSOLE_TITLE = "Tarvelon console"


def looks(frame):
    """What a follower's screenshot shows: the lamps lit, whether the count
    has any of the lamps' colours, how many grey pixels it has, and whether
    the note's dark grey band is there."""
    number = LAYOUT.visible(LAYOUT.number)
    coloured = max(colour_counts(frame, number, ()).values()) > 20
    x0, x1, y0, y1 = number
    grey = sum(1 for y in range(y0, min(y1, NOTE_TOP), 4) for x in range(x0, x1, 4)
               if len(set(frame.rgb(x, y))) == 1 and 100 <= frame.rgb(x, y)[0] <= 160)
    return {"lamps": lit_lamps(frame, LAYOUT), "coloured": coloured, "grey": grey,
            "note": note_shown(frame)}


def following(frame):
    seen = looks(frame)
    return seen["lamps"] == ("red",) and seen["coloured"] and not seen["note"]


def cut_off(frame, blank=False):
    """No coloured count and no lamp lit, under the note; the count grey (the
    last one shown), or `blank` before any scoreboard of the leader's (None:
    something else covers it)."""
    seen = looks(frame)
    count_ok = blank is None or (seen["grey"] == 0 if blank else seen["grey"] > 20)
    return not seen["lamps"] and not seen["coloured"] and seen["note"] and count_ok


def version_note_shown(frame):
    """The version's note: its dark grey box across the middle of the screen."""
    points = [frame.rgb(x, HEIGHT // 2) for x in range(WIDTH // 8, WIDTH * 7 // 8, 8)]
    return sum(p == NOTE_GREY for p in points) > len(points) // 3


def note_words(env):
    words = read(env, (LAYOUT.display.left + 20, NOTE_TOP, WIDTH - 20, NOTE_BOTTOM), psm="6")
    return " ".join(words.split())


def watch(env, until):
    """Screenshots until `until`: [(capture began, looks as cut_off says)]."""
    shots = []
    while time.monotonic() < until:
        started = time.monotonic()
        shots.append((started, grab(env)))
        time.sleep(0.05)
    return shots


def logged(root, name, words):
    with open(os.path.join(root, name + ".log"), errors="replace") as f:
        return [line.strip() for line in f if words in line]


class Hall:
    """The broker, a listener, the two desktops and the running programs."""

    def __init__(self, procs, program, root, env, work, runtime):
        self.procs, self.program, self.root, self.env, self.work = procs, program, root, env, work
        self.broker = Broker(procs, root, env)
        self.listener = Listener(procs, root, env, self.broker)
        self.sound = SoundServer(procs, env, runtime)
        self.leader_desktop = Desktop(procs, env, WIDTH, HEIGHT)
        self.follower_desktop = Desktop(procs, env, WIDTH, HEIGHT)
        self.leader = self.follower = self.session = None
        self.runs = 0

    def start_leader(self):
        self.runs += 1
        env = dict(self.leader_desktop.env, PULSE_SERVER=self.sound.env["PULSE_SERVER"],
                   TARVELON_MQTT_USER="scoreboard", TARVELON_MQTT_PASSWORD=USERS["scoreboard"])
        self.leader = self.procs.start("leader-%d" % self.runs, [self.program, "--broker", self.broker.url()],
                                       env, cwd=self.work)

    def start_console_leader(self, checks, group):
        """A leader with its console, on a desktop of its own, past its terms
        (they would cover the console)."""
        env = dict(self.sound.env, TARVELON_MQTT_USER="scoreboard", TARVELON_MQTT_PASSWORD=USERS["scoreboard"])
        # The console on a monitor of its own, as on a laptop wired to a projector.
        board, desk = Monitor("BOARD", 1024, 768, 0, 0), Monitor("DESK", 1024, 768, 1024, 0)
        self.session = Session(self.procs, env, self.program, self.work, board.width, board.height, slow=True,
                               options=("--broker", self.broker.url(), "--console", "--screen", board.name),
                               monitors=(board, desk))
        self.session.accept_terms(checks, group)
        self.session.watcher.close()
        self.leader = self.session.app

    def start_follower(self, hall=HALL):
        self.runs += 1
        self.follower_name = "follower-%d" % self.runs
        env = dict(self.follower_desktop.env, TARVELON_MQTT_USER="screen",
                   TARVELON_MQTT_PASSWORD=USERS["screen"])
        url = "mqtt://127.0.0.1:%d/%s" % (self.broker.port, hall)
        self.follower = self.procs.start(self.follower_name, [self.program, "--follow", url], env,
                                         cwd=self.work)

    def stop_programs(self):
        for proc in (self.follower, self.leader):
            if proc is not None and proc.poll() is None:
                os.killpg(proc.pid, signal.SIGCONT)
                self.procs.stop(proc)
        if self.session:
            self.session.desktop.close()
        self.leader = self.follower = self.session = None

    def publish_retained(self, topic, payload):
        subprocess.run(["mosquitto_pub", "-h", "127.0.0.1", "-p", str(self.broker.port), "-q", "1", "-r",
                        "-u", "scoreboard", "-P", USERS["scoreboard"], "-t",
                        "tarvelon/%s/%s" % (HALL, topic), "-m", payload], env=self.env, check=True,
                       timeout=10)

    def scoreboards(self):
        prefix = "tarvelon/%s/scoreboard " % HALL
        return [line for line in self.listener.lines() if line.startswith(prefix)]


def kill_leader(hall):
    os.killpg(hall.leader.pid, signal.SIGKILL)


def stop_leader(hall):
    os.killpg(hall.leader.pid, signal.SIGSTOP)


def kill_broker(hall):
    hall.broker.kill()


# A fault that befalls a follower which follows its leader, and the words it
# must then show and log (the log's reason).
FAULTS = [
    # Its connection closes with it: the broker sends its last will at once.
    ("leader killed (SIGKILL)", kill_leader, "it is offline"),
    ("leader hung (SIGSTOP), its connection open", stop_leader, "has sent nothing"),
    ("broker killed", kill_broker, "no connection to the broker"),
]


def check_fault(checks, hall, name, fault, reason):
    group = name
    if fault is kill_broker:
        hall.start_console_leader(checks, group)
    else:
        hall.start_leader()
    hall.start_follower()
    env = hall.follower_desktop.env
    ok = wait_for(lambda: following(grab(env)), 30)
    if not checks.check(group, "the follower shows the leader's red idle board first", ok,
                        "%s" % looks(grab(env))):
        hall.stop_programs()
        return
    if fault is kill_broker:
        check_console(checks, group, hall, "connected to")
    time.sleep(1.0)
    struck = time.monotonic()
    fault(hall)
    shots = watch(env, struck + WITHIN + 1.0)
    first = next((began for began, frame in shots if cut_off(frame)), None)
    checks.check(group, "within %.0f s the follower's count is grey, its lamps dark, under the note"
                 % WITHIN, first is not None and first - struck <= WITHIN,
                 "first in a screenshot taken %.2f s after" % (first - struck) if first
                 else "never; last %s" % looks(shots[-1][1]))
    words = note_words(env)
    checks.check(group, "the note reads 'No connection to the leader of hall %s'" % HALL,
                 words == "No connection to the leader of hall %s" % HALL, repr(words))
    lines = logged(hall.root, hall.follower_name, "not following the leader of hall %s: " % HALL)
    checks.check(group, "the follower's log says why: %s" % reason,
                 any(reason in line for line in lines), "; ".join(lines))
    if fault is kill_broker:
        check_console(checks, group, hall, "retrying")
        hall.broker.start()
        hall.listener.stop()
        hall.listener.start()
        back = wait_for(lambda: following(grab(env)), 10)
        checks.check(group, "the broker back, the follower shows the leader's board again", back)
    hall.stop_programs()


def console_words(hall):
    env = hall.session.env
    op = Operator(env, hall.session.layout, None, None)
    windows = op.windows(CONSOLE_TITLE)
    if not windows:
        return ""
    x, y, w, h = op.geometry(windows[0])
    return " ".join(word for word, _, _ in words_at(env, (x, y, x + w, y + h)))


def check_console(checks, group, hall, state):
    # OCR may misread the scheme's letters; the rest must be there.
    expected = "Broker: %s" % state
    where = "127.0.0.1:%d/%s" % (hall.broker.port, HALL)
    seen = wait_for(lambda: expected in console_words(hall) and where in console_words(hall), 10, pause=0.5)
    checks.check(group, "the leader's console says '%s ... %s'" % (expected, where), seen, console_words(hall))


def check_beat(checks, hall):
    group = "beat"
    hall.start_leader()
    wait_for(lambda: hall.scoreboards(), 30)
    time.sleep(1.0)
    # Each message as it arrives, with the broker's retained copy marked.
    out = subprocess.run(["mosquitto_sub", "-h", "127.0.0.1", "-p", str(hall.broker.port), "-u", "screen",
                          "-P", USERS["screen"], "-t", "tarvelon/%s/scoreboard" % HALL, "-W", "6",
                          "-F", "%r %U %p"], env=hall.env, capture_output=True, text=True, timeout=20).stdout
    live = [line.split(" ", 2) for line in out.splitlines() if line.startswith("0 ")]
    times = [float(t) for _, t, _ in live]
    gaps = [b - a for a, b in zip(times, times[1:])]
    # Timed from the last one out: a second and the event loop's delay.
    checks.check(group, "the idle leader's scoreboard goes out about once a second, unchanged",
                 len(live) >= 5 and max(gaps) <= 1.2 and len({p for _, _, p in live}) == 1,
                 "%d in 6 s, gaps %.3f-%.3f s, %d different"
                 % (len(live), min(gaps or [0]), max(gaps or [0]), len({p for _, _, p in live})))
    hall.stop_programs()


def check_other_version(checks, hall):
    group = "a scoreboard it cannot read"
    # What a newer leader left, retained: its status online, a version this screen does not read.
    hall.publish_retained("status", "online")
    hall.publish_retained("scoreboard", '{"number":"  7","v":99}')
    hall.start_follower()
    env = hall.follower_desktop.env
    started = time.monotonic()
    # The version's own note lies across the count.
    noted = wait_for(lambda: cut_off(grab(env), blank=None) and version_note_shown(grab(env))
                     and "version 99" in "; ".join(logged(hall.root, hall.follower_name, "not following")), 15)
    checks.check(group, "the follower is cut off, grey and dark, under the version's note; its log names it",
                 noted, "after %.1f s" % (noted - started) if noted else "%s" % looks(grab(env)))
    words = note_words(env)
    checks.check(group, "its note reads 'No connection to the leader of hall %s'" % HALL,
                 words == "No connection to the leader of hall %s" % HALL, repr(words))
    time.sleep(1.5)
    lines = logged(hall.root, hall.follower_name, "not following")
    checks.check(group, "said once in the log", len(lines) == 1, "; ".join(lines))
    # A leader of this version again: its first scoreboard takes the notes away.
    hall.start_leader()
    back = wait_for(lambda: following(grab(env)) and not version_note_shown(grab(env)), 30)
    checks.check(group, "a leader of this version brings the follower back to its board", back,
                 "%s" % looks(grab(env)))
    hall.stop_programs()


def check_wrong_hall(checks, hall):
    group = "wrong hall name"
    wrong = HALL.capitalize()
    hall.start_leader()
    hall.start_follower(wrong)
    env = hall.follower_desktop.env
    shown = wait_for(lambda: cut_off(grab(env), blank=True), 30)
    checks.check(group, "the follower shows no count and no lamp, under the note", shown,
                 "%s" % looks(grab(env)))
    words = note_words(env)
    checks.check(group, "the note reads 'Waiting for the leader of hall %s'" % wrong,
                 words == "Waiting for the leader of hall %s" % wrong, repr(words))
    time.sleep(WITHIN + 0.5)
    checks.check(group, "still so once the leader of %s has long been heard on the broker" % HALL,
                 cut_off(grab(env), blank=True) and hall.scoreboards(), "%s" % looks(grab(env)))
    lines = logged(hall.root, hall.follower_name, "not following the leader of hall %s: " % wrong)
    checks.check(group, "its log asks whether the hall's name is right",
                 any("is the hall's name right" in line for line in lines), "; ".join(lines))
    hall.stop_programs()


def run(checks, program, root, procs):
    _, runtime, work, env = private_folders(root)
    hall = Hall(procs, program, root, env, work, runtime)
    check_beat(checks, hall)
    for name, fault, reason in FAULTS:
        check_fault(checks, hall, name, fault, reason)
    check_wrong_hall(checks, hall)
    check_other_version(checks, hall)


def main(argv):
    drive(argv, __doc__, run, "tarvelon-lostleader-", DEADLINE)


if __name__ == "__main__":
    main(sys.argv)
