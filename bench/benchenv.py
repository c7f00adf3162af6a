# SPDX-License-Identifier: GPL-3.0-or-later
"""The private surroundings of a benchmark run, made of the same real parts
as the tests' (tests/support/realparts.py): X servers from display :91 on,
so that a benchmark and a test run never meet, a sound server at the sample
rate the recordings are read at, and the facts about the machine that go with
the figures."""

import os
import platform
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
for _folder in ("e2e", "support"):
    sys.path.insert(0, os.path.join(HERE, "..", "tests", _folder))

import realparts  # noqa: E402

DISPLAYS = range(91, 131)
SINK = "tarvelon_bench"
SINK_RATE = 48000  # the sink's own rate; recordings are read at their own


def start_desktop(procs, env, width, height, manager=True):
    """An X server of the given size with openbox (unless not `manager`);
    returns the environment that reaches it."""
    return realparts.Desktop(procs, env, width, height, manager=manager, displays=DISPLAYS).env


def start_sound_server(procs, env, folder):
    """Returns the environment that reaches the sound server."""
    return realparts.SoundServer(procs, env, folder, sink=SINK, rate=SINK_RATE, channels=2).env


def base_environment(home):
    runtime = os.path.join(home, "runtime")
    os.makedirs(runtime, mode=0o700, exist_ok=True)
    return realparts.base_environment(home, runtime)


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
