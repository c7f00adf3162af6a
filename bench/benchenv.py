# SPDX-License-Identifier: GPL-3.0-or-later
"""The private surroundings of a benchmark run: X servers of fixed sizes with
a window manager, a sound server whose only output is a null sink, and the
facts about the machine that go with the figures.

Every child runs in its own process group and is told to die with the
driver, so nothing outlives a run."""

import ctypes
import os
import platform
import signal
import subprocess
import tempfile
import time

PR_SET_PDEATHSIG = 1
FIRST_DISPLAY = 91
SINK = "tarvelon_bench"


def _die_with_parent():
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


def wait_for(predicate, timeout, what):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if predicate():
            return
        time.sleep(0.05)
    raise RuntimeError("timed out waiting for " + what)


class Children:
    """Starts children in new sessions; stops each whole group at the end."""

    def __init__(self, logdir):
        self.logdir = logdir
        self.running = []

    def start(self, name, argv, env, cwd=None, stdin=subprocess.DEVNULL, pass_fds=(),
              stdout=None):
        log = open(os.path.join(self.logdir, name + ".log"), "ab")
        proc = subprocess.Popen(argv, env=env, cwd=cwd, stdin=stdin,
                                stdout=log if stdout is None else stdout, stderr=log,
                                start_new_session=True, preexec_fn=_die_with_parent,
                                pass_fds=pass_fds)
        self.running.append(proc)
        return proc

    def stop(self, proc, first=signal.SIGTERM):
        for sig in (first, signal.SIGKILL):
            try:
                os.killpg(proc.pid, sig)
                proc.wait(timeout=3)
                break
            except ProcessLookupError:
                break
            except subprocess.TimeoutExpired:
                continue
        if proc in self.running:
            self.running.remove(proc)

    def stop_all(self):
        for proc in reversed(list(self.running)):
            self.stop(proc)


def _display_free(number):
    return not (os.path.exists("/tmp/.X%d-lock" % number)
                or os.path.exists("/tmp/.X11-unix/X%d" % number))


def _start_xvfb(children, env, number, width, height):
    """Xvfb on :number; None when it could not take that display."""
    read_end, write_end = os.pipe()
    proc = children.start("xvfb-%d" % number,
                          ["Xvfb", ":%d" % number, "-screen", "0", "%dx%dx24" % (width, height),
                           "-noreset", "-nolisten", "tcp", "-displayfd", str(write_end)],
                          env, pass_fds=(write_end,))
    os.close(write_end)
    # Xvfb writes its display number once it accepts clients; it exits when
    # the display is taken.
    with os.fdopen(read_end) as ready:
        answer = ready.readline().strip()
    if answer == str(number):
        return proc
    children.stop(proc)
    return None


def start_desktop(children, env, width, height, manager=True):
    """Xvfb (no reset when its last client leaves) with openbox (unless not
    `manager`), on the first display from :91 on that it can take. Returns
    the environment that reaches it."""
    for number in range(FIRST_DISPLAY, FIRST_DISPLAY + 40):
        if _display_free(number) and _start_xvfb(children, env, number, width, height):
            break
    else:
        raise RuntimeError("no free X display from :%d on" % FIRST_DISPLAY)
    env = dict(env, DISPLAY=":%d" % number)
    if not manager:
        return env
    children.start("openbox-%d" % number, ["openbox", "--sm-disable"], env)
    wait_for(lambda: "window id" in subprocess.run(
        ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env,
        capture_output=True, text=True).stdout, 15, "openbox")
    return env


def _client_config(folder):
    path = os.path.join(folder, "client.conf")
    with open(path, "w") as conf:
        conf.write("autospawn = no\n")
    return path


def start_sound_server(children, env, folder):
    """PulseAudio in a runtime folder of its own, with a null sink kept warm
    by a stream of silence (an idle null sink starts with up to 2 s of
    latency). Returns the environment that reaches it."""
    runtime = os.path.join(folder, "pulse")
    os.makedirs(runtime, mode=0o700, exist_ok=True)
    socket = os.path.join(runtime, "native")
    env = dict(env, PULSE_SERVER="unix:" + socket, PULSE_RUNTIME_PATH=runtime,
               PULSE_CLIENTCONFIG=_client_config(folder), PULSE_STATE_PATH=runtime)
    children.start("pulseaudio",
                   ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
                    "--use-pid-file=no", "--disable-shm=true", "--log-target=stderr",
                    "-L", "module-null-sink sink_name=%s rate=48000" % SINK,
                    "-L", "module-native-protocol-unix auth-anonymous=1 socket=" + socket], env)
    wait_for(lambda: SINK in subprocess.run(["pactl", "list", "short", "sinks"], env=env,
                                            capture_output=True, text=True).stdout,
             15, "the sound server")
    children.start("silence", ["pacat", "--playback", "--device=" + SINK, "--raw",
                               "--format=s16le", "--rate=48000", "--channels=1",
                               "--latency-msec=10"], env, stdin=open("/dev/zero", "rb"))
    return env


def no_sound_server(env, folder):
    """The same client settings with a server socket that does not exist."""
    return dict(env, PULSE_SERVER="unix:" + os.path.join(folder, "no-such-server"),
                PULSE_CLIENTCONFIG=_client_config(folder))


def base_environment(home):
    env = {k: v for k, v in os.environ.items()
           if not k.startswith(("QT_", "DISPLAY", "WAYLAND", "PULSE", "DBUS", "XDG_"))}
    runtime = os.path.join(home, "runtime")
    os.makedirs(runtime, mode=0o700, exist_ok=True)
    env.update(HOME=home, XDG_RUNTIME_DIR=runtime, DBUS_SESSION_BUS_ADDRESS="disabled:",
               NO_AT_BRIDGE="1", QT_QPA_PLATFORM="xcb", LC_ALL="C.UTF-8")
    return env


def load_average():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def machine():
    model = "unknown CPU"
    with open("/proc/cpuinfo") as f:
        for line in f:
            if line.startswith("model name"):
                model = line.split(":", 1)[1].strip()
                break
    qt = subprocess.run(["qtpaths6", "--qt-version"], capture_output=True, text=True).stdout.strip()
    return {"cpu": model, "cores": str(os.cpu_count()), "kernel": platform.release(),
            "qt": qt or "?", "date": time.strftime("%Y-%m-%d %H:%M %Z")}


def scratch_folder():
    return tempfile.mkdtemp(prefix="tarvelon-bench-")
