# SPDX-License-Identifier: GPL-3.0-or-later
"""The real parts a run of the program needs, for the tests and the
benchmark alike: its child processes, private X servers with a window
manager, a sound server whose only output is a null sink, and the waits for
each to be ready.

Every process is started in its own process group and dies with the driver,
so nothing outlives a run, also when it fails or is killed."""

import ctypes
import os
import signal
import socket
import subprocess
import time

PR_SET_PDEATHSIG = 1
DISPLAYS = range(71, 80)
SINK = "tarvelon_e2e"


def _die_with_parent():
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


class Processes:
    """Starts children in new sessions and stops whole process groups."""

    def __init__(self, logdir):
        self.logdir = logdir
        self.running = []

    def start(self, name, argv, env, cwd=None, stdin=subprocess.DEVNULL,
              stdout=None, pass_fds=()):
        log = open(os.path.join(self.logdir, name + ".log"), "ab")
        proc = subprocess.Popen(argv, env=env, cwd=cwd, stdin=stdin,
                                stdout=stdout if stdout is not None else log,
                                stderr=log, start_new_session=True,
                                preexec_fn=_die_with_parent, pass_fds=pass_fds)
        proc.name = name
        proc.log = log
        self.running.append(proc)
        return proc

    def stop(self, proc, sig=signal.SIGTERM, grace=3.0):
        """Signals the child's group, then kills what is left after `grace`."""
        for s in (sig, signal.SIGKILL):
            try:
                os.killpg(proc.pid, s)
            except ProcessLookupError:
                break
            try:
                proc.wait(timeout=grace)
                break
            except subprocess.TimeoutExpired:
                continue
        try:
            os.killpg(proc.pid, signal.SIGKILL)  # stragglers of the group
        except ProcessLookupError:
            pass
        proc.wait()
        proc.log.close()
        if proc in self.running:
            self.running.remove(proc)

    def stop_all(self):
        for proc in reversed(list(self.running)):
            self.stop(proc, grace=2.0)


def wait_for(test, timeout, what=None, pause=0.05):
    """Asks `test` every `pause` seconds until it answers true; returns the
    moment it did (monotonic seconds). Past `timeout` it raises naming `what`,
    or, with no `what`, returns None for the caller to judge."""
    deadline = time.monotonic() + timeout
    while True:
        if test():
            return time.monotonic()
        if time.monotonic() >= deadline:
            break
        time.sleep(pause)
    if what is None:
        return None
    raise RuntimeError("timed out waiting for " + what)


def free_port():
    """A TCP port of 127.0.0.1 that nothing listens on now."""
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def listening(port):
    """Whether something accepts connections on the port of 127.0.0.1."""
    try:
        socket.create_connection(("127.0.0.1", port), timeout=0.2).close()
        return True
    except OSError:
        return False


class Monitor:
    """A part of the X screen that clients see as a screen of its own."""

    def __init__(self, name, width, height, left, top):
        self.name, self.width, self.height, self.left, self.top = name, width, height, left, top

    @property
    def right(self):
        return self.left + self.width

    @property
    def bottom(self):
        return self.top + self.height

    def xrandr(self, output):
        # Xvfb knows no physical size; 96 dots per inch gives the millimetres.
        return ["--setmonitor", self.name, "%d/%dx%d/%d+%d+%d" % (
            self.width, round(self.width * 25.4 / 96), self.height,
            round(self.height * 25.4 / 96), self.left, self.top), output]


class Desktop:
    """Xvfb (no reset when its last client leaves) plus openbox (none when
    not `manager`), on the first of `displays` it can take. With `monitors`,
    the X screen (as large as they need) is cut into them, as a laptop with a
    projector is: its one output goes to the first monitor. With `dpi`, the
    desktop's text size (Xft.dpi) is set as desktops set it, before any
    program starts."""

    def __init__(self, procs, env, width, height, monitors=(), dpi=None, manager=True,
                 displays=DISPLAYS):
        self.procs = procs
        self.displays = displays
        self.wm = None
        self.monitors = list(monitors)
        if self.monitors:
            width = max(m.right for m in self.monitors)
            height = max(m.bottom for m in self.monitors)
        self.width, self.height = width, height
        self.env = dict(env)
        self.xvfb = self._start_xvfb()
        for monitor, output in zip(self.monitors, ["screen"] + ["none"] * len(self.monitors)):
            subprocess.run(["xrandr", *monitor.xrandr(output)], env=self.env, check=True,
                           capture_output=True)
        if dpi:
            subprocess.run(["xrdb", "-merge"], input="Xft.dpi: %d\n" % dpi, text=True,
                           env=self.env, check=True)
        if not manager:
            return
        # openbox runs its start-up command once it manages the screen: only
        # then does a new window get the focus, and so its first activation.
        # Named for the display: desktops of the same size may run side by side.
        ready = os.path.join(procs.logdir, "wm-ready-%s" % self.env["DISPLAY"].lstrip(":"))
        self.wm = procs.start("openbox-%d" % width,
                              ["openbox", "--sm-disable", "--startup", "touch " + ready], self.env)
        wait_for(lambda: os.path.exists(ready), 15, "the window manager")

    def _start_xvfb(self):
        # A display in use makes Xvfb exit at once; the next number is tried.
        for number in self.displays:
            read_end, write_end = os.pipe()
            proc = self.procs.start(
                "xvfb-%d" % self.width,
                ["Xvfb", ":%d" % number, "-screen", "0",
                 "%dx%dx24" % (self.width, self.height), "-noreset",
                 "-nolisten", "tcp", "-displayfd", str(write_end)],
                self.env, pass_fds=(write_end,))
            os.close(write_end)
            ready = _read_line(read_end, 15)
            os.close(read_end)
            if ready.strip() == str(number):
                self.env["DISPLAY"] = ":%d" % number
                return proc
            self.procs.stop(proc)
        raise RuntimeError("no free X display among :%d-:%d" % (self.displays[0],
                                                                 self.displays[-1]))

    def close(self):
        if self.wm:
            self.procs.stop(self.wm)
        self.procs.stop(self.xvfb)


def _read_line(fd, timeout):
    deadline = time.monotonic() + timeout
    text = b""
    os.set_blocking(fd, False)
    while time.monotonic() < deadline and not text.endswith(b"\n"):
        try:
            chunk = os.read(fd, 64)
            if not chunk:
                break
            text += chunk
        except BlockingIOError:
            time.sleep(0.02)
    return text.decode(errors="replace")


class SoundServer:
    """PulseAudio in a private runtime folder with one null sink, kept warm by
    a stream of silence so that sounds reach its monitor within milliseconds.
    A new null sink starts with about 2 s of latency, which it plays out at
    the pace of the clock; a sound played in those seconds is lost but for a
    click, so the server counts as started only once the sink has drained."""

    def __init__(self, procs, env, runtime, sink=SINK, rate=16000, channels=1):
        self.procs, self.sink = procs, sink
        self.env = dict(env)
        pulse = os.path.join(runtime, "pulse")
        os.makedirs(pulse, mode=0o700, exist_ok=True)
        socket = os.path.join(pulse, "native")
        self.env.update(PULSE_SERVER="unix:" + socket, PULSE_RUNTIME_PATH=pulse,
                        PULSE_STATE_PATH=pulse, PULSE_CLIENTCONFIG=_client_config(runtime))
        self.server = procs.start(
            "pulseaudio",
            ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
             "--disallow-exit", "--use-pid-file=no", "--disable-shm=true", "--log-target=stderr",
             "-L", "module-native-protocol-unix auth-anonymous=1 socket=" + socket,
             "-L", "module-null-sink sink_name=%s rate=%d channels=%d" % (sink, rate, channels)],
            self.env)
        wait_for(self._ready, 15, "the sound server")
        with open("/dev/zero", "rb") as zeros:
            self.silence = procs.start(
                "silence",
                ["pacat", "--playback", "--device=" + sink, "--raw", "--format=s16le",
                 "--rate=%d" % rate, "--channels=1", "--latency-msec=10"],
                self.env, stdin=zeros)
        wait_for(self._drained, 15, "the sound server's sink to play out its first latency")

    def _ready(self):
        out = subprocess.run(["pactl", "list", "short", "sinks"], env=self.env,
                             capture_output=True, text=True)
        return self.sink in out.stdout

    def _drained(self):
        return sink_latency(self.env, self.sink) < DRAINED

    def close(self):
        self.procs.stop(self.silence)
        self.procs.stop(self.server)


DRAINED = 0.02  # s of the sink's latency under which a sound is heard at once


def sink_latency(env, sink):
    """The named sink's latency in seconds, as the sound server reports it
    (infinite while it does not)."""
    return latency_in_listing(subprocess.run(["pactl", "list", "sinks"], env=env,
                                             capture_output=True, text=True).stdout, sink)


def latency_in_listing(listing, sink):
    """The latency in seconds that `pactl list sinks` gives for the sink named
    `sink`: its own, not another sink's nor the configured one."""
    name = None
    for line in listing.splitlines():
        words = line.split()
        if words[:1] == ["Name:"]:
            name = words[1] if len(words) > 1 else None
        elif words[:1] == ["Latency:"] and name == sink and len(words) > 1 and words[1].isdigit():
            return int(words[1]) / 1e6
    return float("inf")


def _client_config(folder):
    """A client configuration that never starts a sound server of its own."""
    path = os.path.join(folder, "pulse-client.conf")
    with open(path, "w") as conf:
        conf.write("autospawn = no\n")
    return path


def no_sound_server(env, folder):
    """The client settings of a sound server whose socket does not exist."""
    return dict(env, PULSE_SERVER="unix:" + os.path.join(folder, "no-such-server"),
                PULSE_CLIENTCONFIG=_client_config(folder))


def base_environment(home, runtime):
    """What every child sees: a private home and runtime folder, no session
    bus to start, and the X11 platform for Qt."""
    env = {k: v for k, v in os.environ.items()
           if not k.startswith(("QT_", "DISPLAY", "WAYLAND", "PULSE", "DBUS", "XDG_"))}
    env.update(HOME=home, XDG_RUNTIME_DIR=runtime, DBUS_SESSION_BUS_ADDRESS="disabled:",
               NO_AT_BRIDGE="1", QT_QPA_PLATFORM="xcb", LC_ALL="C.UTF-8")
    return env
