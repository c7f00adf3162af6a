#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs every measurement of the benchmark against a built tree and prints
one table of figures, with the machine it ran on.

The in-process measurements are modes of the tarvelon_bench program (linked
to the scoreboard's own library); start-up, CPU use and the program's memory
are read from the real tarvelon process. Everything runs on private X
servers (1920x1080 and 1024x768, with openbox) and a private PulseAudio
server with a null sink."""

import argparse
import os
import shutil
import subprocess
import sys
import time

import avsync
import benchenv
import network
import onscreen
import realprocess
import realparts  # on the path benchenv gives
import remote
from table import print_table

FULL = dict(tick_seconds=300, cost_ticks=3000, draw_samples=300, ends=1000, sound_calls=200,
            start_runs=11, idle_s=60, running_s=60, machine_s=30, screen_s=300,
            screen_sizes=2, av_s=180, net_s=50, net_cycles=3, net_cpu_s=60,
            console_ticks=1000, remote_taps=200, remote_cpu_s=60, remote_turns=6, remote_view_s=120)
SMOKE = dict(tick_seconds=8, cost_ticks=200, draw_samples=30, ends=20, sound_calls=10,
             start_runs=2, idle_s=3, running_s=3, machine_s=1, screen_s=2, screen_sizes=1,
             av_s=8, net_s=4, net_cycles=1, net_cpu_s=2, console_ticks=30,
             remote_taps=3, remote_cpu_s=2, remote_turns=2, remote_view_s=4)
SIZES = ((1920, 1080), (1024, 768))


class Tools:
    """The built programs the measurements run."""

    def __init__(self, build):
        here = os.path.join(build, "bench")
        self.bench = os.path.join(here, "tarvelon_bench")
        self.traced = os.path.join(here, "tarvelon_traced")
        self.watcher = os.path.join(here, "tarvelon_damagewatch")
        self.xbeat = os.path.join(here, "tarvelon_xbeat")
        self.qtbeat = os.path.join(here, "tarvelon_qtbeat")
        self.soundclick = os.path.join(here, "tarvelon_soundclick")
        self.program = os.path.join(build, "src", "app", "tarvelon")
        # The sample sounds lie beside the program.
        self.appdir = os.path.dirname(self.program)


def run_mode(bench, env, cwd, mode, timeout, **options):
    """Runs one mode of tarvelon_bench; its RESULT and INFO lines as dicts."""
    argv = [bench, mode]
    for name, value in options.items():
        argv += ["--" + name, str(value)]
    out = subprocess.run(argv, env=env, cwd=cwd, capture_output=True, text=True, timeout=timeout)
    figures, facts = {}, {}
    for line in out.stdout.splitlines():
        parts = line.split("\t")
        if parts[0] == "RESULT" and len(parts) == 4:
            figures[parts[1]] = (float(parts[2]), parts[3])
        elif parts[0] == "INFO" and len(parts) == 3:
            facts[parts[1]] = parts[2]
    if out.returncode != 0:
        raise RuntimeError("tarvelon_bench %s failed (%d): %s%s"
                           % (mode, out.returncode, out.stdout[-2000:], out.stderr[-2000:]))
    return figures, facts


def step(text):
    print("== " + text, file=sys.stderr, flush=True)


PARTS = ("machine", "startup", "draw", "cost", "memory", "sound", "real", "ticks", "screen",
         "av", "network", "console", "remote")


def measure_all(plan, parts, tools, scratch):
    children = realparts.Processes(scratch)
    figures, facts = {}, {}
    bench, program, appdir = tools.bench, tools.program, tools.appdir

    def gather(result):
        figures.update(result[0])
        facts.update(result[1])

    try:
        env = benchenv.base_environment(os.path.join(scratch, "home"))
        sound = benchenv.start_sound_server(children, env, scratch)
        desktops = {size: benchenv.start_desktop(children, sound, *size) for size in SIZES}
        big = desktops[SIZES[0]]
        if "machine" in parts:
            step("the machine's own wake-up lateness, %d s" % plan["machine_s"])
            gather(run_mode(bench, env, appdir, "machine", plan["machine_s"] + 60,
                            seconds=plan["machine_s"]))
        for (w, h), denv in desktops.items():
            if "startup" in parts:
                step("start-up at %dx%d, %d starts" % (w, h, plan["start_runs"]))
                gather(run_mode(bench, denv, appdir, "startup", 300, program=program,
                                runs=plan["start_runs"], label="start.%dx%d" % (w, h)))
            if "draw" in parts:
                step("drawing at %dx%d" % (w, h))
                gather(run_mode(bench, denv, appdir, "draw", 300, samples=plan["draw_samples"]))
        if "cost" in parts:
            step("tick cost")
            gather(run_mode(bench, big, appdir, "cost", 300, ticks=plan["cost_ticks"]))
        if "console" in parts:
            step("tick cost with the operator's console open, %d ticks each" % plan["console_ticks"])
            gather(run_mode(bench, big, appdir, "console", 600, ticks=plan["console_ticks"]))
        if "memory" in parts:
            step("memory over %d ends" % plan["ends"])
            gather(run_mode(bench, big, appdir, "memory", 600, ends=plan["ends"]))
        if "sound" in parts:
            step("sound call, with a sound server and without one")
            gather(run_mode(bench, sound, appdir, "sound", 300, calls=plan["sound_calls"],
                            label="server"))
            silent = realparts.no_sound_server(env, scratch)
            gather(run_mode(bench, silent, appdir, "sound", 300, calls=plan["sound_calls"],
                            label="none"))
        if "real" in parts:
            step("the real program: %d s idle, %d s running an end"
                 % (plan["idle_s"], plan["running_s"]))
            figures.update(realprocess.measure(children, big, program, bench, *SIZES[0],
                                               plan["idle_s"], plan["running_s"]))
        if "screen" in parts:
            for w, h in SIZES[-plan["screen_sizes"]:]:
                step("on screen at %dx%d: the program and the floors side by side, %d s"
                     % (w, h, plan["screen_s"]))
                figures.update(onscreen.measure(children, env, tools, scratch, w, h,
                                                plan["screen_s"]))
        if "av" in parts:
            step("sound against picture for %d s" % plan["av_s"])
            figures.update(avsync.measure(children, sound, tools, scratch, *SIZES[0],
                                          plan["av_s"]))
        if "network" in parts:
            step("several screens through a broker: %d x (%d s with it, %d s without), then "
                 "CPU 3 x %d s" % (plan["net_cycles"], plan["net_s"], plan["net_s"],
                                  plan["net_cpu_s"]))
            figures.update(network.measure(children, env, tools, scratch, *SIZES[1],
                                           plan["net_s"], plan["net_cycles"],
                                           plan["net_cpu_s"]))
        if "remote" in parts:
            step("the remote pages: CPU 3 x %d s, then %d turns of sockets; %d taps continuing and "
                 "as many on Finish, the audience's page %d s" % (plan["remote_cpu_s"], plan["remote_turns"], plan["remote_taps"],
                                plan["remote_view_s"]))
            figures.update(remote.measure(children, env, tools, scratch, *SIZES[1], plan["remote_taps"],
                                          plan["remote_cpu_s"], plan["remote_turns"],
                                          plan["remote_view_s"]))
        if "ticks" in parts:
            step("tick timing for %d s" % plan["tick_seconds"])
            gather(run_mode(bench, big, appdir, "ticks", plan["tick_seconds"] + 120,
                            seconds=plan["tick_seconds"]))
    finally:
        children.stop_all()
    return figures, facts


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", required=True, help="the built tree (with TARVELON_BENCH=ON)")
    parser.add_argument("--smoke", action="store_true", help="a short run that only checks it works")
    parser.add_argument("--tick-seconds", type=int, help="length of the tick timing run")
    parser.add_argument("--screen-seconds", type=int, help="length of each on-screen run")
    parser.add_argument("--only", help="a comma-separated subset of: " + ", ".join(PARTS))
    parser.add_argument("--save", help="also write the table to this file")
    parser.add_argument("--figures", help="also write every figure measured to this file")
    args = parser.parse_args()

    plan = dict(SMOKE if args.smoke else FULL)
    if args.tick_seconds:
        plan["tick_seconds"] = args.tick_seconds
    if args.screen_seconds:
        plan["screen_s"] = args.screen_seconds
    parts = args.only.split(",") if args.only else PARTS
    unknown = set(parts) - set(PARTS)
    if unknown:
        parser.error("unknown parts: " + ", ".join(sorted(unknown)))
    tools = Tools(os.path.abspath(args.build))
    scratch = benchenv.scratch_folder()
    about = benchenv.machine()
    about["load_before"] = benchenv.load_average()
    started = time.monotonic()
    try:
        figures, facts = measure_all(plan, parts, tools, scratch)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    about["load_after"] = benchenv.load_average()
    about["minutes"] = "%.1f" % ((time.monotonic() - started) / 60)
    about["qt"] = facts.get("qt", about["qt"])
    lines = print_table(figures, about, smoke=args.smoke)
    if args.figures:
        with open(args.figures, "w") as out:
            out.writelines("%s\t%r\t%s\n" % (k, v[0], v[1]) for k, v in sorted(figures.items()))
    if args.save:
        with open(args.save, "w") as out:
            out.write("\n".join(lines) + "\n")
    # A goal missed fails the run; a smoke run is too short to judge any.
    missed = [line.split(" | ")[0].lstrip("| ") for line in lines if line.endswith("| NO |")]
    if missed and not args.smoke:
        print("goals missed: " + "; ".join(missed), file=sys.stderr)
        sys.exit(1)


if __name__ == "__main__":
    main()
