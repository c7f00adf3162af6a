# SPDX-License-Identifier: GPL-3.0-or-later
"""Several screens through a broker: a mosquitto of the run's own on a free
port of this machine, a leader (the benchmark build with --broker) counting
a long shooting period, two followers, and beside them a scoreboard with no
broker at all, each on an X server of its own of the same size.

- How long after the leader's screen changes each follower's screen shows
  the same change: the screen watcher on every server notes each drawing
  with the server's own timestamp (CLOCK_MONOTONIC); for each of the
  leader's beats, the first drawing into the number on the leader's screen
  and on each follower's.
- The leader's tick lateness with the broker attached and with the broker
  killed (the leader reconnecting), in turns, against the scoreboard without
  a broker over the same seconds; from both programs' notes of each tick's
  start.
- The leader's CPU (utime+stime from /proc) with no follower, with 50
  followers simulated by mosquitto_sub, and with none again."""

import os
import signal
import subprocess
import time

import benchenv
import realparts  # on the path benchenv gives
import onscreen
import realprocess
import screenwatch

HALL = "bench"
FOLLOWERS = 2
SIMULATED = 50
SETTLE_S = 2  # after the broker comes or goes, before a window of measuring


def _now_ms():
    return time.clock_gettime(time.CLOCK_MONOTONIC) * 1000


class Broker:
    """mosquitto on a free port of 127.0.0.1, open to anyone, keeping nothing
    across a restart."""

    def __init__(self, children, env, scratch):
        self.children, self.env = children, env
        self.port = realparts.free_port()
        self.conf = os.path.join(scratch, "mosquitto.conf")
        with open(self.conf, "w") as f:
            # Run as root, mosquitto would become the user "mosquitto".
            f.write("listener %d 127.0.0.1\nallow_anonymous true\npersistence false\n"
                    "user %s\n" % (self.port, subprocess.run(
                        ["id", "-un"], capture_output=True, text=True).stdout.strip()))
        self.proc = None
        self.start()

    def start(self):
        self.proc = self.children.start("mosquitto", ["mosquitto", "-c", self.conf], self.env)
        realparts.wait_for(lambda: realparts.listening(self.port), 10, "mosquitto")

    def kill(self):
        self.children.stop(self.proc, sig=signal.SIGKILL)

    def url(self):
        return "mqtt://127.0.0.1:%d/%s" % (self.port, HALL)

    def subscribe(self, name, topics, out, count=None):
        argv = ["mosquitto_sub", "-h", "127.0.0.1", "-p", str(self.port), "-q", "1"]
        for topic in topics:
            argv += ["-t", "tarvelon/%s/%s" % (HALL, topic)]
        if count:
            argv += ["-C", str(count)]
        return self.children.start(name, argv, self.env, stdout=out)


def _start_scoreboard(children, env, tools, scratch, name, args, width, height, shoot):
    """The benchmark build with `args`, terms accepted, the shooting time set
    (not for a short run) and Start clicked, with real input."""
    path = os.path.join(scratch, name + ".trace")
    proc = children.start(name, [tools.traced, *args], dict(env, TARVELON_TRACE=path),
                          cwd=tools.appdir)
    op = realprocess.BenchOperator(env, width, height, tools.bench)
    if not op.shows(realprocess.RED, 20000):
        raise RuntimeError("%s never showed its scoreboard" % name)
    op.accept_terms()
    if shoot:
        onscreen._set_shooting_time(op, path, shoot)
    op.start_end()
    return proc, path


class ThreadClock:
    """CPU time and times scheduled of one named thread of a process."""

    def __init__(self, pid, name):
        self.path = None
        for task in os.listdir("/proc/%d/task" % pid):
            with open("/proc/%d/task/%s/comm" % (pid, task)) as f:
                if f.read().strip() == name:
                    self.path = "/proc/%d/task/%s/schedstat" % (pid, task)
        if self.path is None:
            raise RuntimeError("no thread named %s" % name)

    def read(self):
        """(seconds on a CPU, times it was put on one, monotonic seconds)."""
        with open(self.path) as f:
            run, _, slices = f.read().split()
        return int(run) / 1e9, int(slices), time.monotonic()


def _run_phases(broker, leader, seconds, cycles):
    """`cycles` times: the broker attached for `seconds`, then killed for as
    long, so both see the machine's load alike. Each window starts SETTLE_S
    after the switch. Returns the windows (ms) of each kind and what the
    leader's network thread did in them."""
    mqtt = ThreadClock(leader.pid, "mqtt")
    windows = {"attached": [], "stopped": []}
    used = {kind: [0.0, 0, 0.0] for kind in windows}
    for n in range(cycles):
        for kind in windows:
            if kind == "stopped":
                broker.kill()
            elif n > 0:
                broker.start()
            time.sleep(SETTLE_S)
            t0, s0 = _now_ms(), mqtt.read()
            time.sleep(seconds)
            t1, s1 = _now_ms(), mqtt.read()
            windows[kind].append((t0, t1))
            used[kind] = [u + b - a for u, a, b in zip(used[kind], s0, s1)]
    figures = {}
    for kind, (run, slices, wall) in used.items():
        figures["net.mqtt.%s.cpu" % kind] = (100 * run / wall, "%")
        figures["net.mqtt.%s.wakeups" % kind] = (slices / wall, "/s")
    return windows, figures


def _leader_online(broker, timeout):
    """Waits for the leader's retained "online" on a restarted broker."""
    out = subprocess.run(["mosquitto_sub", "-h", "127.0.0.1", "-p", str(broker.port), "-C", "1",
                          "-W", str(timeout), "-t", "tarvelon/%s/status" % HALL],
                         capture_output=True, text=True, timeout=timeout + 5)
    if out.stdout.strip() != "online":
        raise RuntimeError("the leader did not come back to the broker: %r" % out.stdout)


def _cpu_with_followers(children, broker, leader, scratch, seconds):
    """The leader's CPU with no follower, with SIMULATED subscribers, and
    with none again."""
    figures = realprocess.cpu_figures(leader.pid, seconds, "net.cpu.none")
    outputs, subscribers = [], []
    for n in range(SIMULATED):
        outputs.append(os.path.join(scratch, "simulated-%02d.out" % n))
        subscribers.append(broker.subscribe("simulated-%02d" % n,
                                            ("scoreboard", "status"), open(outputs[-1], "w")))
    # Each has subscribed once it holds the retained scoreboard and status.
    realparts.wait_for(lambda: all(_lines(p) >= 2 for p in outputs), 30,
                      "%d subscribers" % SIMULATED)
    got = [_lines(p) for p in outputs]
    figures.update(realprocess.cpu_figures(leader.pid, seconds, "net.cpu.fifty"))
    received = [_lines(p) - g for p, g in zip(outputs, got)]
    for proc in subscribers:
        children.stop(proc)
    figures.update(realprocess.cpu_figures(leader.pid, seconds, "net.cpu.again"))
    figures["net.cpu.received.min"] = (min(received), "messages")
    figures["net.cpu.seconds"] = (seconds, "s")
    return figures


def _lines(path):
    with open(path, "rb") as f:
        return f.read().count(b"\n")


def measure(children, env, tools, scratch, width, height, seconds, cycles, cpu_seconds):
    """Returns {key: (value, unit)}."""
    broker = Broker(children, env, scratch)
    # Long enough to count through every phase; a short run counts the
    # default preparation.
    shoot = (min(999, 2 * cycles * (seconds + SETTLE_S) + 3 * cpu_seconds + 90)
             if seconds > 15 else None)
    names = ["leader"] + ["follower-%d" % (n + 1) for n in range(FOLLOWERS)] + ["alone"]
    desks = {name: benchenv.start_desktop(children, env, width, height) for name in names}
    watches = {name: screenwatch.Watch(children, desks[name], tools.watcher,
                                       os.path.join(scratch, name + ".damage"))
               for name in names[:-1]}
    traces, followers = {}, []
    for name in names[1:-1]:
        traces[name] = os.path.join(scratch, name + ".trace")
        followers.append(children.start(name, [tools.traced, "--follow", broker.url()],
                                        dict(desks[name], TARVELON_TRACE=traces[name]),
                                        cwd=tools.appdir))
    leader, traces["leader"] = _start_scoreboard(children, desks["leader"], tools, scratch,
                                                 "leader", ["--broker", broker.url()],
                                                 width, height, shoot)
    alone, traces["alone"] = _start_scoreboard(children, desks["alone"], tools, scratch,
                                               "alone", [], width, height, shoot)
    time.sleep(2)
    windows, figures = _run_phases(broker, leader, seconds, cycles)
    for watch in watches.values():
        watch.stop()
    for proc in followers:
        children.stop(proc)
    broker.start()
    _leader_online(broker, 15)
    time.sleep(1)
    figures.update(_cpu_with_followers(children, broker, leader, scratch, cpu_seconds))
    children.stop(leader)
    children.stop(alone)
    read = {name: screenwatch.Trace(path) for name, path in traces.items()}
    for name, path in traces.items():
        read[name].path = path
    figures.update(follower_figures(read, watches, windows["attached"]))
    figures.update(tick_figures(read["leader"], read["alone"], windows))
    return figures


def _within(t, windows, tail=0):
    return any(since <= t <= until - tail for since, until in windows)


def follower_figures(traces, watches, windows):
    """For each of the leader's beats in the `windows`: its first
    drawing into the number, and each follower's, on the servers' clocks;
    with where the follower's time went, from its own notes."""
    leader = traces["leader"]
    beat_of = leader.beat_of()
    beats = sorted({beat_of(start) for start, _ in leader.ticks
                    if _within(beat_of(start), windows, 1000)})
    ticks = {beat_of(start): start for start, _ in leader.ticks}
    figures, gaps, missed = {}, [], 0
    own = [c - b for b in beats
           for c in [watches["leader"].first_change(leader.number, b - 1, b + 999)] if c]
    figures.update(screenwatch.summary("net.leader.screen", own))
    for n in range(1, FOLLOWERS + 1):
        name = "follower-%d" % n
        trace, watch = traces[name], watches[name]
        mine, trip, taken, paint = [], [], [], []
        handed = _handovers(traces[name].path)
        for b in beats:
            shown = watches["leader"].first_change(leader.number, b - 1, b + 999)
            seen = watch.first_change(trace.number, b - 1, b + 999)
            if shown is None:
                continue
            if seen is None:
                missed += 1
                continue
            mine.append(seen - shown)
            painted = next((p[0] for p in trace.paints if ticks[b] <= p[0] < b + 999), None)
            took = next((t for t in handed if ticks[b] <= t < b + 999), None)
            if painted is not None:
                trip.append(painted - ticks[b])
                paint.append(seen - painted)
            if took is not None:
                taken.append(took - ticks[b])
        gaps += mine
        figures.update(screenwatch.summary("net.%s.late" % name, mine))
        figures.update(screenwatch.summary("net.%s.trip" % name, trip))
        figures.update(screenwatch.summary("net.%s.paint" % name, paint))
        figures.update(screenwatch.summary("net.%s.taken" % name, taken))
    figures.update(screenwatch.summary("net.follow.late", gaps))
    figures["net.follow.changes"] = (len(gaps), "changes")
    figures["net.follow.missed"] = (missed, "changes")
    return figures


def _handovers(path):
    """When the window's thread took each message from the link's (R lines), ms."""
    with open(path) as f:
        return [int(line.split()[1]) / 1e6 for line in f if line.startswith("R ")]


def _ratio(a, b):
    return a / b if b else float("nan")


def _lateness(trace, windows):
    beat_of = trace.beat_of()
    return [start - beat_of(start) for start, _ in trace.ticks if _within(start, windows)]


def tick_figures(leader, alone, windows):
    """Tick lateness of the leader and of the scoreboard without a broker,
    over the seconds with the broker and those without it."""
    figures = {}
    for phase in ("attached", "stopped"):
        ours, theirs = _lateness(leader, windows[phase]), _lateness(alone, windows[phase])
        figures.update(screenwatch.summary("net.tick.%s" % phase, ours))
        figures.update(screenwatch.summary("net.tick.%s.alone" % phase, theirs))
        figures["net.tick.%s.ticks" % phase] = (len(ours), "ticks")
        figures["net.tick.%s.ratio" % phase] = (
            _ratio(screenwatch.ranked(ours, 0.99), screenwatch.ranked(theirs, 0.99)), "")
    # How far the scoreboard without a broker strays from itself between the
    # two phases: what any ratio of two p99s may be off by on this machine.
    figures["net.tick.alone.ratio"] = (_ratio(figures["net.tick.attached.alone.p99"][0],
                                              figures["net.tick.stopped.alone.p99"][0]), "")
    return figures
