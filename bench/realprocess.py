# SPDX-License-Identifier: GPL-3.0-or-later
"""The real program under Xvfb: its CPU use idle and while an end runs, and
its resident memory, read from /proc. The operator's part (the terms of use,
the footer's Start) is played with real pointer input through xdotool."""

import os
import subprocess
import time

import benchenv  # noqa: F401  (the tests' folders on the path)
from hands import TERMS_TITLE, Operator  # noqa: E402
from layout import Layout  # noqa: E402

RED = "ff0000"  # the idle count; the lamp is a darker red, the letters yellow


def cpu_seconds(pid):
    """utime + stime of the whole process, in seconds."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def run_seconds(pid):
    """Time on a CPU of all the process's threads, in seconds (nanosecond counts)."""
    total = 0
    for task in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/schedstat" % (pid, task)) as f:
                total += int(f.read().split()[0])
        except (OSError, ValueError, IndexError):
            pass
    return total / 1e9


def resident_mb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return float("nan")


class BenchOperator(Operator):
    """The operator's hands without screenshots: the benchmark's own tool
    watches for a colour, which costs the machine far less while it measures."""

    def __init__(self, env, width, height, bench):
        super().__init__(env, Layout(width, height), None, None)
        self.bench = bench

    def shows(self, colour, timeout_ms, shown=True):
        return subprocess.run([self.bench, "wait-colour", "--color", colour,
                               "--shown", "yes" if shown else "no",
                               "--timeout", str(timeout_ms)], env=self.env).returncode == 0

    def accept_terms(self):
        """From the keyboard, as the window's focus order allows: Tab to the
        acceptance box, tick it, Tab to "Cerrar ventana", press it."""
        window = self.wait_window(TERMS_TITLE, 10)
        if not window:
            raise RuntimeError("the terms of use never opened")
        self.xdotool("windowactivate", "--sync", window)
        self.xdotool("key", "--delay", 150, "Tab", "space", "Tab", "space")
        deadline = time.monotonic() + 3
        while self.windows(TERMS_TITLE) and time.monotonic() < deadline:
            time.sleep(0.1)
        if self.windows(TERMS_TITLE):
            raise RuntimeError("the terms of use did not close")

    def uncover_and_click(self, image):
        """Clicks one of the footer's images; the pointer then goes back over
        the display, where an operator leaves it."""
        self.click_footer(image)
        self.move(*self.layout.display_spot)

    def start_end(self):
        """Clicks Start, again until the end runs."""
        for _ in range(4):
            self.uncover_and_click("start")
            # The red count turns yellow at the end's first tick.
            if self.shows(RED, 3000, shown=False):
                return
        raise RuntimeError("Start never started an end")

    def configure(self, prep, shoot, warn):
        """Opens the panel with the cog, types the three times and closes it
        with the cog again, all with real pointer and keyboard input."""
        self.uncover_and_click("config")
        time.sleep(0.5)
        for box, text in ((self.layout.prep, prep), (self.layout.seconds, shoot),
                          (self.layout.warning, warn)):
            self.type_into(box, text)
        self.uncover_and_click("config")
        time.sleep(0.5)


def cpu_use(pid, seconds):
    """Percent of one core used over `seconds`, by utime+stime and by run time."""
    stat0, run0, t0 = cpu_seconds(pid), run_seconds(pid), time.monotonic()
    time.sleep(seconds)
    stat1, run1, t1 = cpu_seconds(pid), run_seconds(pid), time.monotonic()
    wall = t1 - t0
    return 100 * (stat1 - stat0) / wall, 100 * (run1 - run0) / wall


def cpu_figures(pid, seconds, key):
    """cpu_use as figures: `key` by utime+stime, `key`.run by run time."""
    stat, run = cpu_use(pid, seconds)
    return {key: (stat, "%"), key + ".run": (run, "%")}


def measure(children, env, program, bench, width, height, idle_s, running_s):
    """Starts the program, accepts the terms, measures idle, uses the panel
    once and measures idle again, starts an end and measures it running.
    Returns {key: (value, unit)}."""
    op = BenchOperator(env, width, height, bench)
    proc = children.start("tarvelon-cpu", [program], env, cwd=os.path.dirname(program))
    try:
        if not op.shows(RED, 20000):
            raise RuntimeError("the scoreboard never showed")
        time.sleep(1)
        figures = {"real.mem.startup": (resident_mb(proc.pid), "MB")}
        op.accept_terms()
        time.sleep(1)
        figures.update(cpu_figures(proc.pid, idle_s, "real.cpu.idle"))
        # The panel opened, set (to the times it had) and closed once.
        op.configure("20", "120", "30")
        time.sleep(1)
        figures.update(cpu_figures(proc.pid, idle_s, "real.cpu.panel"))
        op.start_end()
        figures.update(cpu_figures(proc.pid, running_s, "real.cpu.running"))
        figures["real.mem.after"] = (resident_mb(proc.pid), "MB")
        figures["real.seconds"] = (running_s, "s")
        return figures
    finally:
        children.stop(proc)
