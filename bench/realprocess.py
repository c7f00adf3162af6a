"""The real program under Xvfb: its CPU use idle and while an end runs, and
its resident memory, read from /proc. The operator's part (the terms of use,
the footer's Start) is played with real pointer input through xdotool."""

import math
import os
import subprocess
import time

TWIPS = 15
TERMS_TITLE = "Condiciones de uso"
RED = "ff0000"  # the idle count; the lamp is a darker red, the letters yellow


def px(twips):
    return int(math.floor(twips / TWIPS + 0.5))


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


class Operator:
    def __init__(self, env, width, height, bench):
        self.env, self.width, self.height, self.bench = env, width, height, bench

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *map(str, args)], env=self.env,
                              capture_output=True, text=True).stdout

    def click(self, x, y):
        self.xdotool("mousemove", "--sync", x, y)
        time.sleep(0.05)
        self.xdotool("click", 1)

    def shows(self, colour, timeout_ms, shown=True):
        return subprocess.run([self.bench, "wait-colour", "--color", colour,
                               "--shown", "yes" if shown else "no",
                               "--timeout", str(timeout_ms)], env=self.env).returncode == 0

    def terms_window(self):
        out = self.xdotool("search", "--onlyvisible", "--name", "^%s$" % TERMS_TITLE)
        return out.split()[0] if out.split() else None

    def accept_terms(self):
        """From the keyboard, as the window's focus order allows: Tab to the
        acceptance box, tick it, Tab to "Cerrar ventana", press it."""
        deadline = time.monotonic() + 10
        window = None
        while not window and time.monotonic() < deadline:
            window = self.terms_window()
            time.sleep(0.1)
        if not window:
            raise RuntimeError("the terms of use never opened")
        self.xdotool("windowactivate", "--sync", window)
        self.xdotool("key", "--delay", 150, "Tab", "space", "Tab", "space")
        deadline = time.monotonic() + 3
        while self.terms_window() and time.monotonic() < deadline:
            time.sleep(0.1)
        if self.terms_window():
            raise RuntimeError("the terms of use did not close")

    def start_end(self):
        """Uncovers the footer as an operator does (pointer over the bare
        display beside the lamps, down onto the banner, over the bare footer)
        and clicks Start; tried again until the end runs."""
        footer_top = px(self.height * TWIPS - 1185 - 450)
        display = (px(30) + px(3000) + px(3825) // 2, min(px(9195), footer_top) - 8)
        gap_left = px(-30) + px(60) + px(960)   # right edge of the cog
        gap_right = px(-30) + px(4500)          # left edge of Start
        banner = (gap_left + (gap_right - gap_left) // 3, footer_top + 40)
        footer = (gap_left + 2 * (gap_right - gap_left) // 3, footer_top + 40)
        start = (gap_right + px(960) // 2, footer_top + px(150) + px(960) // 2)
        for _ in range(4):
            for spot in (display, banner, footer):
                self.xdotool("mousemove", "--sync", *spot)
                time.sleep(0.3)
            self.click(*start)
            # The red count turns yellow at the end's first tick.
            if self.shows(RED, 3000, shown=False):
                # Back over the display, where an operator leaves the pointer.
                self.xdotool("mousemove", "--sync", *display)
                return
        raise RuntimeError("Start never started an end")


def cpu_use(pid, seconds):
    """Percent of one core used over `seconds`, by utime+stime and by run time."""
    stat0, run0, t0 = cpu_seconds(pid), run_seconds(pid), time.monotonic()
    time.sleep(seconds)
    stat1, run1, t1 = cpu_seconds(pid), run_seconds(pid), time.monotonic()
    wall = t1 - t0
    return 100 * (stat1 - stat0) / wall, 100 * (run1 - run0) / wall


def measure(children, env, program, bench, width, height, idle_s, running_s):
    """Starts the program, accepts the terms, measures idle, starts an end and
    measures it running. Returns {key: (value, unit)}."""
    op = Operator(env, width, height, bench)
    proc = children.start("tarvelon-cpu", [program], env, cwd=os.path.dirname(program))
    try:
        if not op.shows(RED, 20000):
            raise RuntimeError("the scoreboard never showed")
        time.sleep(1)
        figures = {"real.mem.startup": (resident_mb(proc.pid), "MB")}
        op.accept_terms()
        time.sleep(1)
        stat, run = cpu_use(proc.pid, idle_s)
        figures["real.cpu.idle"] = (stat, "%")
        figures["real.cpu.idle.run"] = (run, "%")
        op.start_end()
        stat, run = cpu_use(proc.pid, running_s)
        figures["real.cpu.running"] = (stat, "%")
        figures["real.cpu.running.run"] = (run, "%")
        figures["real.mem.after"] = (resident_mb(proc.pid), "MB")
        figures["real.seconds"] = (running_s, "s")
        return figures
    finally:
        children.stop(proc)
