#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Several screens through a real broker: a mosquitto of the test's own on a
free port, with the club's access list from docs/mosquitto; a leader and two
followers, each on its own X server with a window manager; commands sent
with mosquitto_pub (and retained ones, which must not act); checks made on
screenshots, on what the broker carries and on the screens' logs.

Usage: run_network.py PATH-TO-TARVELON [--keep]"""

import hashlib
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import traceback

sys.dont_write_bytecode = True  # keep the source tree clean
HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(SOURCE, "tests", "e2e"))
sys.path.insert(0, os.path.join(SOURCE, "tests", "support"))

from checks import Checks  # noqa: E402
from realparts import (Desktop, Processes, SoundServer, base_environment, free_port,  # noqa: E402
                       listening, wait_for)
from frame import grab  # noqa: E402
from hands import TERMS_TITLE  # noqa: E402
from layout import Layout  # noqa: E402
from panel import configure  # noqa: E402
from session import Session, make_sounds  # noqa: E402
from sound import Recorder  # noqa: E402

WIDTH, HEIGHT = 800, 600
HALL = "hall-1"
USERS = {"scoreboard": "lead-pw", "operator": "op-pw", "screen": "screen-pw"}
PREP, SHOOT, WARN = 3, 6, 2
END_TICKS = 2 * (PREP + SHOOT + 1)  # from the first tick after Start to the idle scoreboard
SHOW_WITHIN = 1.5  # s a follower may take to show what the leader shows
DEADLINE = 420


class Broker:
    """mosquitto with a password file and the shipped access list. It keeps
    retained messages in a folder of the run, so that a stand-in can leave one
    there while it is down (see retain_while_down)."""

    def __init__(self, procs, root, env):
        self.procs, self.env, self.root = procs, env, root
        self.port = free_port()
        self.passwd = os.path.join(root, "passwd")
        for n, (user, password) in enumerate(USERS.items()):
            subprocess.run(["mosquitto_passwd", "-b"] + (["-c"] if n == 0 else [])
                           + [self.passwd, user, password], check=True, env=env)
        self.store = os.path.join(root, "retained") + os.sep
        os.makedirs(self.store)
        self.conf = self.write_conf("mosquitto.conf", self.port)
        self.proc = None
        self.start()

    def write_conf(self, name, port):
        conf = os.path.join(self.root, name)
        with open(conf, "w") as f:
            f.write("listener %d 127.0.0.1\nallow_anonymous false\npassword_file %s\n"
                    "acl_file %s\npersistence true\npersistence_location %s\nuser %s\n"
                    # as the shipped configuration: each message out at once
                    "set_tcp_nodelay true\n"
                    % (port, self.passwd, os.path.join(SOURCE, "docs", "mosquitto", "tarvelon.acl"),
                       self.store, os.environ.get("USER") or subprocess.run(
                           ["id", "-un"], capture_output=True, text=True).stdout.strip()))
        return conf

    def start(self):
        self.proc = self.procs.start("mosquitto", ["mosquitto", "-c", self.conf], self.env)
        return wait_for(lambda: listening(self.port), 10, "mosquitto on port %d" % self.port)

    def kill(self):
        """Gone at once, saving nothing."""
        self.procs.stop(self.proc, signal.SIGKILL)

    def retain_while_down(self, user, payload, topic="command"):
        """While the broker is down: a stand-in on another port, with its
        store, takes a retained message and saves it there on its way out, so
        that the broker holds it when it starts again and clients get it only
        when they subscribe."""
        port = free_port()
        conf = self.write_conf("stand-in.conf", port)
        proc = self.procs.start("stand-in", ["mosquitto", "-c", conf], self.env)
        wait_for(lambda: listening(port), 10, "the stand-in broker on port %d" % port)
        self.publish(user, payload, topic, port=port, retain=True)
        self.procs.stop(proc)  # SIGTERM: it saves its store

    def url(self):
        return "mqtt://127.0.0.1:%d/%s" % (self.port, HALL)

    def publish(self, user, payload, topic="command", port=None, retain=False):
        """Sends one message with QoS 1; `payload` is bytes."""
        subprocess.run(["mosquitto_pub", "-h", "127.0.0.1", "-p", str(port or self.port), "-q", "1",
                        "-u", user, "-P", USERS[user], "-t", "tarvelon/%s/%s" % (HALL, topic),
                        "-s" if payload else "-n"] + (["-r"] if retain else []), input=payload,
                       env=self.env, check=True, timeout=10)


class Listener:
    """mosquitto_sub as the operator: every scoreboard, sound and status message."""

    def __init__(self, procs, root, env, broker):
        self.path = os.path.join(root, "messages.log")
        self.procs, self.env, self.broker = procs, env, broker
        self.start()

    def start(self):
        self.out = open(self.path, "ab")
        self.proc = self.procs.start(
            "listener", ["mosquitto_sub", "-h", "127.0.0.1", "-p", str(self.broker.port),
                         "-u", "operator", "-P", USERS["operator"], "-t", "tarvelon/%s/#" % HALL,
                         "-v"], self.env, stdout=self.out)
        time.sleep(0.5)

    def stop(self):
        self.procs.stop(self.proc)
        self.out.close()

    def lines(self):
        with open(self.path, encoding="utf-8", errors="replace") as f:
            return f.read().splitlines()

    def count(self, topic):
        return sum(line.startswith("tarvelon/%s/%s " % (HALL, topic)) for line in self.lines())


class Screen(threading.Thread):
    """Screenshots of one X display, a few a second: when each picture of the
    scoreboard (everything above the footer) was first and last seen."""

    def __init__(self, name, env, rows, interval=0.05):
        super().__init__(daemon=True)
        self.name, self.env, self.rows, self.interval = name, env, rows, interval
        self.seen = []  # [digest, first, last, screenshots]
        self.notes = []  # (capture began, capture ended, the "no connection" note shows)
        self.latest = None
        self._halt = False
        self.start()

    def run(self):
        while not self._halt:
            try:
                frame = grab(self.env)
            except Exception:
                time.sleep(0.1)
                continue
            digest = hashlib.sha1(frame.pixels[:self.rows * frame.stride]).hexdigest()
            if self.seen and self.seen[-1][0] == digest:
                self.seen[-1][2] = frame.taken
                self.seen[-1][3] += 1
            else:
                self.seen.append([digest, frame.taken, frame.taken, 1])
            self.notes.append((frame.started, 2 * frame.taken - frame.started, note_shown(frame)))
            self.latest = frame
            time.sleep(self.interval)

    def digest_now(self):
        return self.seen[-1][0] if self.seen else None

    def close(self):
        self._halt = True
        self.join(timeout=5)


# The follower's large note: a dark grey band from 7/10 of the display above
# the footer down to near the footer.
FOOTER_TOP = Layout(WIDTH, HEIGHT).footer.top
NOTE_ROWS = (FOOTER_TOP * 7 // 10, FOOTER_TOP - FOOTER_TOP // 40)
NOTE_GREY = (0x40, 0x40, 0x40)


def note_shown(frame):
    """The follower's note shows: its band's grey along two of its rows."""
    top, bottom = NOTE_ROWS
    band = [frame.rgb(x, y) for y in (top + 3, bottom - 4) for x in range(60, WIDTH - 60, 8)]
    return sum(p == NOTE_GREY for p in band) > len(band) // 3


def check_mirrored(checks, group, leader, follower, since, until):
    """Every picture the leader showed for a moment between `since` and
    `until` shows on the follower within SHOW_WITHIN s, and the follower
    shows no picture the leader never showed."""
    # A picture counts when two screenshots running show it: one caught in the
    # middle of a repaint shows in one only.
    shown = [s for s in leader.seen if since <= s[1] <= until and s[3] >= 2]
    missed, late = [], []
    for digest, first, _, _ in shown:
        hits = [f for f in follower.seen if f[0] == digest and f[2] >= first - 0.3]
        if not hits or hits[0][1] > first + SHOW_WITHIN:
            missed.append("%.2f (%s)" % (first - since, "after %.2f s" % (hits[0][1] - first)
                                         if hits else "never"))
        else:
            late.append(max(0.0, hits[0][1] - first))
    leader_digests = {s[0] for s in leader.seen}
    foreign = [f for f in follower.seen if since <= f[1] <= until and f[0] not in leader_digests
               and f[3] >= 2]
    checks.check(group, "%s shows each of the leader's %d pictures, pixel for pixel"
                 % (follower.name, len(shown)), shown and not missed,
                 "missed at %s s" % ", ".join(missed) if missed
                 else "latest after %.2f s (screenshot spacing)" % max(late or [0]))
    checks.check(group, "%s shows no picture of its own" % follower.name, not foreign,
                 "%d foreign picture(s)" % len(foreign))


def just_after_tick(recorder, since):
    """Sleeps until 50 ms after one of the leader's ticks, which the first
    beep it sounded after `since` marks."""
    first = next((t.start for t in recorder.tones() if t.start >= since), None)
    if first is None:
        raise RuntimeError("the leader sounded no beep to set the ticks by")
    now = time.monotonic()
    time.sleep((first + 0.05 - now) % 1.0)


def check_options(checks, program, root, env):
    group = "options"
    loose = os.path.join(root, "loose-credentials")
    with open(loose, "w") as f:
        f.write("user=operator\npassword=op-pw\n")
    os.chmod(loose, 0o644)
    fifo = os.path.join(root, "fifo-credentials")
    os.mkfifo(fifo, 0o600)
    url = "mqtt://127.0.0.1:1/h"
    # (name, arguments, environment, a word the line must hold)
    cases = [
        ("no hall", ["--broker", "mqtt://127.0.0.1"], {}, "hall"),
        ("hall with a dot", ["--follow", "mqtt://127.0.0.1/a.b"], {}, "hall"),
        ("hall too long", ["--broker", "mqtt://127.0.0.1/" + "x" * 65], {}, "hall"),
        ("leader's hall with a final newline", ["--broker", "mqtt://127.0.0.1/h1%0A"], {}, "hall"),
        ("follower's hall with a final newline", ["--follow", "mqtt://127.0.0.1/h1%0A"], {},
         "hall"),
        ("hall with a NUL", ["--follow", "mqtt://127.0.0.1/h1%00"], {}, "hall"),
        ("hall with an escaped slash", ["--broker", "mqtt://127.0.0.1/a%2Fb"], {}, "hall"),
        ("other scheme", ["--broker", "http://127.0.0.1/h"], {}, ""),
        ("password in the URL", ["--broker", "mqtt://op:secret@127.0.0.1/h"], {}, ""),
        ("leader and follower", ["--broker", url, "--follow", url], {}, ""),
        ("--sound alone", ["--sound"], {}, ""),
        ("--sound for a leader", ["--broker", url, "--sound"], {}, ""),
        ("credentials readable by others", ["--broker", url, "--mqtt-credentials", loose], {}, ""),
        ("credentials file missing", ["--broker", url, "--mqtt-credentials", loose + "-none"], {},
         ""),
        ("credentials file a FIFO", ["--follow", url, "--mqtt-credentials", fifo], {}, "regular"),
        ("password without user", ["--broker", url], {"TARVELON_MQTT_PASSWORD": "secret"}, ""),
        ("CA file missing", ["--broker", "mqtts://127.0.0.1/h", "--mqtt-ca", loose + "-none"], {},
         ""),
        ("CA file without mqtts", ["--broker", url, "--mqtt-ca", loose], {}, ""),
        ("password option", ["--broker", url, "--mqtt-password", "secret"], {}, ""),
        ("address missing", ["--broker"], {}, ""),
    ]
    for name, args, extra, says in cases:
        case_env = dict(env, QT_QPA_PLATFORM="offscreen", **extra)
        try:
            run = subprocess.run([program] + args, env=case_env, capture_output=True, text=True,
                                 timeout=10, start_new_session=True)
            status, said, out = run.returncode, run.stderr, run.stdout
        except subprocess.TimeoutExpired as e:  # still running: it took what it should refuse
            status, said, out = None, (e.stderr or b"").decode(errors="replace"), ""
        lines = said.splitlines()
        checks.check(group, "%s: exit status 2 and one line%s, no secret"
                     % (name, " with the word %r" % says if says else ""),
                     status == 2 and len(lines) == 1 and "secret" not in said and not out
                     and says in said,
                     "status %s, %r" % (status, said[-300:]))


def check_silent_broker(checks, procs, program, root, env):
    """Something that takes the connection and never answers (the kernel
    completes the handshakes of a listening socket): the follower keeps
    trying, and its log says once, in words, that the broker did not answer."""
    with socket.socket() as server:
        server.bind(("127.0.0.1", 0))
        server.listen(64)
        proc = procs.start("silent", [program, "--follow",
                                      "mqtt://127.0.0.1:%d/h" % server.getsockname()[1]],
                           dict(env, QT_QPA_PLATFORM="offscreen"))
        time.sleep(7.0)  # a keep-alive of 5 s and a little
        alive = proc.poll() is None
        procs.stop(proc)
    with open(os.path.join(root, "silent.log"), errors="replace") as f:
        said = f.read()
    lines = [line for line in said.splitlines() if "cannot connect" in line]
    checks.check("options", "a broker that never answers is logged once in words, not "
                 "\"Unknown error\"", alive and len(lines) == 1 and "did not answer" in lines[0]
                 and "Unknown" not in said, "running %s; %r" % (alive, said[-300:]))


def leader_script(root, program, url, options):
    """A script that starts the leader of `url` with the scoreboard's broker
    credentials and `options`, for a session that starts a program by its path."""
    wrapper = os.path.join(root, "leader.sh")
    with open(wrapper, "w") as f:
        f.write("#!/bin/sh\nTARVELON_MQTT_USER=scoreboard TARVELON_MQTT_PASSWORD='%s' "
                "exec '%s' --broker '%s' %s\n" % (USERS["scoreboard"], program, url, " ".join(options)))
    os.chmod(wrapper, 0o755)
    return wrapper


def start_follower(procs, program, env, workdir, name, desktop, sound=None, extra=()):
    """A follower; with `sound` (a sound server) it plays the leader's sounds
    there; `extra` options go after its address."""
    follower_env = dict(desktop.env, TARVELON_MQTT_USER="screen",
                        TARVELON_MQTT_PASSWORD=USERS["screen"])
    args = [program, "--follow", env["URL"]] + list(extra)
    if sound:
        follower_env["PULSE_SERVER"] = sound.env["PULSE_SERVER"]
        args.append("--sound")
    return procs.start(name, args, follower_env, cwd=workdir)


def check_same_sounds(checks, group, leader, follower):
    """The follower plays the leader's beeps: the same tones, each within a
    quarter of a second of the leader's."""
    ours, theirs = leader.tones(), follower.tones()
    pairs = list(zip(ours, theirs))
    apart = [abs(a.start - b.start) for a, b in pairs]
    checks.check(group, "follower 1 with --sound plays the leader's %d sounds with it" % len(ours),
                 len(ours) >= 8 and len(ours) == len(theirs)
                 and all(a.kind == b.kind for a, b in pairs) and max(apart) <= 0.25,
                 "leader %s; follower %s; at most %.3f s apart"
                 % (ours, theirs, max(apart or [0])), sound=True)


def private_folders(root):
    """The run's own home, runtime and working folders under `root`, the
    sample sounds in the working one, and an environment that uses them."""
    home, runtime, work = (os.path.join(root, n) for n in ("home", "run", "work"))
    for folder in (home, runtime, work):
        os.makedirs(folder, mode=0o700)
    make_sounds(work)
    return home, runtime, work, base_environment(home, runtime)


def log_lines(root, name, words):
    """The lines of a program's log that hold `words`."""
    with open(os.path.join(root, name + ".log"), errors="replace") as f:
        return [line.strip() for line in f if words in line]


def check_retained_while_idle(checks, root, broker, listener, leader, screens):
    """A retained "start" left on the broker while it was down: the idle
    leader, back, stays idle; the retained commands were logged once in all."""
    group = "retained command"
    idle, mark = leader.digest_now(), len(listener.lines())
    broker.kill()
    listener.stop()
    broker.retain_while_down("operator", b"start")
    back = broker.start()
    listener.start()
    for screen in screens:
        wait_for(lambda: not note_shown(screen.latest) and screen.digest_now() == idle, 6)
    time.sleep(max(0.0, back + 3.0 - time.monotonic()))
    runs = [line.split('"run":"')[1].split('"')[0] for line in listener.lines()[mark:]
            if '"run":"' in line]
    checks.check(group, "after the broker's return the idle leader stays idle",
                 leader.digest_now() == idle and all(s.digest_now() == idle for s in screens)
                 and runs and set(runs) == {"idle"}, "run states %s" % runs)
    said = log_lines(root, "tarvelon-%dx%d" % (WIDTH, HEIGHT), "retained remote command")
    checks.check(group, "the leader logged the retained commands once, saying how to clear them",
                 len(said) == 1 and "mosquitto_pub -r -n -t tarvelon/%s/command" % HALL in said[0],
                 "%s" % said)


def check_plain_password_warning(checks, root, names):
    """Each screen that sends a password over mqtt:// says so once."""
    for name in names:
        said = log_lines(root, name, "in clear")
        checks.check("joining", "%s warns once that its password goes in clear" % name,
                     len(said) == 1, "%s" % said)


def run(checks, program, root, procs):
    home, runtime, work, env = private_folders(root)
    check_options(checks, program, root, env)
    check_silent_broker(checks, procs, program, root, env)

    broker = Broker(procs, root, env)
    listener = Listener(procs, root, env, broker)
    env["URL"] = broker.url()
    credentials = os.path.join(root, "leader-credentials")
    with open(os.open(credentials, os.O_WRONLY | os.O_CREAT, 0o600), "w") as f:
        # Blanks around '=' as people write them.
        f.write("user = scoreboard\npassword = %s\n" % USERS["scoreboard"])
    wrapper = os.path.join(root, "leader.sh")
    with open(wrapper, "w") as f:
        f.write("#!/bin/sh\nexec '%s' --broker '%s' --mqtt-credentials '%s'\n"
                % (program, broker.url(), credentials))
    os.chmod(wrapper, 0o755)

    # The leader: its terms, then short times typed into its panel.
    sound = SoundServer(procs, env, runtime)  # the leader beeps into a null sink
    lead = Session(procs, sound.env, wrapper, work, WIDTH, HEIGHT, slow=True)
    lead.accept_terms(checks, "leader")
    wait_for(lambda: not lead.op.windows(TERMS_TITLE), 10)
    time.sleep(0.5)
    lead.reader.learn_banner(lead.watcher.fresh())
    configure(lead, str(PREP), str(SHOOT), str(WARN), "AB")
    lead.op.move(*lead.layout.display_spot)
    lead.watcher.close()  # from here on only the broker drives the leader
    rows = lead.layout.footer.top
    leader = Screen("leader", lead.env, rows)

    desktops = [Desktop(procs, env, WIDTH, HEIGHT) for _ in range(2)]
    runtime2 = os.path.join(root, "run-follower")
    os.makedirs(runtime2, mode=0o700)
    follower_sound = SoundServer(procs, base_environment(home, runtime2), runtime2)
    followers = [start_follower(procs, program, env, work, "follower-1", desktops[0],
                                follower_sound)]
    screens = [Screen("follower 1", desktops[0].env, rows)]
    group = "joining"
    same = wait_for(lambda: screens[0].digest_now() == leader.digest_now(), 15)
    checks.check(group, "follower 1 shows the idle scoreboard of the leader", same)
    check_plain_password_warning(checks, root, ["tarvelon-%dx%d" % (WIDTH, HEIGHT), "follower-1"])

    # Nothing but the operator's five words moves the leader.
    group = "refused"
    before, scoreboards = leader.digest_now(), listener.count("scoreboard")
    last = [line for line in listener.lines() if line.startswith("tarvelon/%s/scoreboard " % HALL)][-1]
    bad = [b"", b"x" * 65, b"\x00\xff\xfe start", b'{"command":"start"}', b"begin",
           b"start now", b"  Pause  please"]
    for payload in bad:
        broker.publish("operator", payload)
    broker.publish("screen", b"start")  # the access list keeps a follower from commanding
    for word in (b"pause", b"next", b"finish"):  # not offered while idle
        broker.publish("operator", word)
    time.sleep(2.0)
    # The leader's beat sends its scoreboard again each second, unchanged.
    since = [line for line in listener.lines() if line.startswith("tarvelon/%s/scoreboard " % HALL)][scoreboards:]
    checks.check(group, "bad payloads, a follower's command and commands not offered change nothing",
                 leader.digest_now() == before and since and all(line == last for line in since),
                 "%d new scoreboard message(s), %d changed" % (len(since), sum(line != last for line in since)))
    with open(os.path.join(root, "tarvelon-%dx%d.log" % (WIDTH, HEIGHT)), errors="replace") as f:
        logged = [line for line in f if "ignored" in line]
    checks.check(group, "the leader logs the refused words once, not once each", len(logged) == 1,
                 "%d log lines" % len(logged))

    # A whole end from the broker, a follower joining in the middle of it.
    group = "end"
    mark = len(listener.lines())
    heard = [Recorder(procs, sound.env), Recorder(procs, follower_sound.env)]
    time.sleep(0.5)
    started = time.monotonic()
    broker.publish("operator", b"START")
    time.sleep(4.0)
    followers.append(start_follower(procs, program, env, work, "follower-2", desktops[1]))
    screens.append(Screen("follower 2", desktops[1].env, rows))
    shown = wait_for(lambda: screens[1].digest_now() == leader.digest_now(), 5)
    checks.check(group, "follower 2, started mid-end, shows the current state at once",
                 shown, "%.1f s after it started" % (shown - started - 4.0) if shown else "")
    joined = shown or time.monotonic()
    broker.publish("operator", b"pickup")  # not offered while an end runs
    broker.publish("operator", b"start")
    time.sleep(4.0)
    broker.publish("operator", b"pause")
    time.sleep(2.0)
    # Continued early in a second, so that its beep and the next tick's stand
    # apart on both screens, broker's delay or not.
    just_after_tick(heard[0], started)
    broker.publish("operator", b" pause\n")
    over = wait_for(lambda: lead.reader.centre_banner(leader.latest), END_TICKS + 10)
    checks.check(group, "the end runs to its close", over)
    time.sleep(1.0)
    for screen, since in zip(screens, (started, joined)):
        check_mirrored(checks, group, leader, screen, since, time.monotonic())
    checks.check(group, "the followers show none of the commands the leader's footer shows now",
                 all(lead.reader.shown_images(s.latest) == set() for s in screens))
    lines = listener.lines()[mark:]
    runs = [line.split('"run":"')[1].split('"')[0] for line in lines if '"run":"' in line]
    checks.check(group, "pause and continue from the broker: paused, then running again",
                 "paused" in runs and "running" in runs[runs.index("paused"):],
                 "run states %s" % runs[-6:])
    patterns = [line.split('"pattern":"')[1].split('"')[0] for line in lines if "/sound " in line]
    checks.check(group, "the leader's sounds go out; Pick up arrows is refused while an end runs",
                 "beep-twice" in patterns and "pick-up" not in patterns, "%s" % patterns)
    broker.publish("operator", b"PickUp")
    picked = wait_for(lambda: any('"pick-up"' in line for line in listener.lines()[-5:]), 5)
    checks.check(group, "Pick up arrows from the broker plays its three beeps while idle", picked)
    time.sleep(1.5)
    for recorder in heard:
        recorder.stop()
    check_same_sounds(checks, group, *heard)

    # The broker dies in the middle of an end and comes back.
    group = "broker lost"
    mark2 = len(listener.lines())
    broker.publish("operator", b"start")
    time.sleep(4.0)
    # Taken before the kill: no follower can learn of it earlier, while the
    # waits for the broker and the listener to go can take a while.
    killed = time.monotonic()
    broker.kill()
    listener.stop()
    for screen in screens:
        # A screenshot shows the screen somewhere between its start and its end.
        # The leader's last scoreboard came at most a second before the kill,
        # and the follower waits 2.2 s of silence.
        noted = wait_for(lambda: any(shown and b > killed for _, b, shown in screen.notes), 8)
        first = next(((a, b) for a, b, shown in screen.notes if shown and b > killed), None)
        before = [b for a, b, shown in screen.notes if killed < a and b < killed + 1.0 and not shown]
        checks.check(group, "%s shows \"no connection\" within 3 s of the broker's going, not at once"
                     % screen.name,
                     noted and before and first[1] - killed >= 1.0 and first[0] - killed <= 3.0,
                     "first seen in a screenshot of %.2f-%.2f s after; %d screenshots without it "
                     "in the first 1.0 s" % (first[0] - killed, first[1] - killed, len(before))
                     if first else "never")
    # An operator's "pause" sent with "retain" while the broker was down: the
    # leader gets it when it subscribes again, and must not pause the end.
    broker.retain_while_down("operator", b"pause")
    time.sleep(max(0.0, killed + 4.5 - time.monotonic()))
    back = broker.start()
    listener.start()
    for screen in screens:
        done = wait_for(lambda: not note_shown(screen.latest)
                        and screen.digest_now() == leader.digest_now(), 6)
        checks.check(group, "%s recovers within 2 s of the broker's return" % screen.name,
                     done and done - back <= 2.0,
                     "after %.2f s" % (done - back) if done else "never")
    over = wait_for(lambda: lead.reader.centre_banner(leader.latest), END_TICKS + 10)
    time.sleep(1.0)
    # The leader stamps each sound with its own clock: the end's first tick
    # beeps twice, its last once, END_TICKS - 1 beats later unless a tick was lost.
    stamps = [(line.split('"pattern":"')[1].split('"')[0], int(line.split('"t":')[1].split(",")[0]))
              for line in listener.lines()[mark2:] if "/sound " in line]
    first = next((t for p, t in stamps if p == "beep-twice"), None)
    last = stamps[-1][1] if stamps else None
    span = (last - first) / 1000.0 if first is not None and last is not None else -1
    checks.check(group, "the leader loses no tick while the broker is gone",
                 over and abs(span - (END_TICKS - 1)) <= 0.3,
                 "first to last tick of the end %.3f s on the leader's clock, for %d ticks "
                 "(broker gone %.1f s)" % (span, END_TICKS, back - killed))

    check_retained_while_idle(checks, root, broker, listener, leader, screens)

    for screen in [leader] + screens:
        screen.close()
    for proc in followers:
        checks.check("closing", "%s is still running at the end" % proc.name, proc.poll() is None)
    lead.close()


def drive(argv, usage, run, prefix, deadline):
    """The frame of a run: a private folder, the processes stopped whatever
    happens, a deadline, every check summed up; exits 0 only if all passed."""
    if len(argv) < 2:
        sys.exit(usage)
    program = os.path.abspath(argv[1])
    keep = "--keep" in argv
    root = tempfile.mkdtemp(prefix=prefix)
    procs = Processes(root)
    checks = Checks()
    signal.signal(signal.SIGALRM, lambda *_: (_ for _ in ()).throw(TimeoutError("out of time")))
    signal.alarm(deadline)
    ok = False
    try:
        run(checks, program, root, procs)
        ok = checks.summary()
    except Exception:
        traceback.print_exc()
        checks.summary()
    finally:
        signal.alarm(0)
        procs.stop_all()
        if keep or not ok:
            print("logs kept in " + root)
        else:
            shutil.rmtree(root, ignore_errors=True)
    sys.exit(0 if ok else 1)


def main(argv):
    drive(argv, __doc__, run, "tarvelon-net-", DEADLINE)


if __name__ == "__main__":
    main(sys.argv)
