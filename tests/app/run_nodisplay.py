#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The real program with no display it can use: no DISPLAY at all, and a
DISPLAY that nobody serves. What needs no display (help, version, a bad
option) is answered as usual; a start gets one line that says there is no
display and how to get one, and status 1. Nothing may abort.

Usage: run_nodisplay.py PATH-TO-TARVELON"""

import os
import re
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # keep the source tree clean
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "e2e"))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "support"))

from checks import Checks  # noqa: E402

NO_DISPLAY_LINE = re.compile(r"^tarvelon: .*display.*scripts/run.*virtual display\n$")
VERSION = re.compile(r"^Tarvelon \d+\.\d+\.\d+\n$")
FOLLOW = "mqtt://127.0.0.1/hall-1"

# (name, extra arguments, expected status, what standard output must be, what standard error must be)
# A pattern is matched whole; None: must be empty.
CASES = [
    ("--version", ["--version"], 0, VERSION, None),
    ("-v", ["-v"], 0, VERSION, None),
    ("--help", ["--help"], 0, re.compile(r"^Usage: .*--list-screens.*--follow.*", re.S), None),
    ("unknown option", ["--fullscreen"], 2, None, re.compile(r"^tarvelon: [^\n]*fullscreen[^\n]*\n$")),
    ("argument", ["scoreboard"], 2, None, re.compile(r"^tarvelon: unexpected argument \"scoreboard\"\n$")),
    ("--console with --follow", ["--console", "--follow", FOLLOW], 2, None,
     re.compile(r"^tarvelon: --console [^\n]*--follow\n$")),
    ("bad broker address", ["--broker", "http://example.org/hall"], 2, None,
     re.compile(r"^tarvelon: [^\n]+\n$")),
    ("unknown preset", ["--preset", "indoor-70m"], 2, None,
     re.compile(r"^tarvelon: preset indoor-70m: no such preset; there are [^\n]*wa-indoor-18m[^\n]*\n$")),
    ("a club's broken preset", ["--preset", "club.json"], 2, None,
     re.compile(r'^tarvelon: preset club\.json, line 3, column 3: "ends" must be a whole number from 0 to 99\n$')),
    ("no ends", ["--ends", "0"], 2, None,
     re.compile(r'^tarvelon: --ends takes a whole number from 1 to 99, not "0"\n$')),
    ("Qt's own -platform xcb before --version", ["-platform", "xcb", "--version"], 0, VERSION, None),
    ("a start", [], 1, None, NO_DISPLAY_LINE),
    ("--console", ["--console"], 1, None, NO_DISPLAY_LINE),
    ("--follow", ["--follow", FOLLOW], 1, None, NO_DISPLAY_LINE),
    ("--screen", ["--screen", "1"], 1, None, NO_DISPLAY_LINE),
    ("--list-screens", ["--list-screens"], 1, None, NO_DISPLAY_LINE),
    ("a shipped preset and a session", ["--preset", "wa-indoor-18m", "--ends", "10", "--clock"], 1, None,
     NO_DISPLAY_LINE),
]

# A club's preset with a count written in words on its third line.
BROKEN_PRESET = '{\n  "shooting": 120,\n  "ends": "twenty"\n}\n'


def unserved_display():
    for number in range(599, 500, -1):
        if not os.path.exists("/tmp/.X11-unix/X%d" % number) and \
                not os.path.exists("/tmp/.X%d-lock" % number):
            return ":%d" % number
    raise RuntimeError("no free display number")


def environments():
    bare = {k: v for k, v in os.environ.items()
            if not k.startswith(("QT_", "DISPLAY", "WAYLAND", "XDG_SESSION"))}
    bare["LC_ALL"] = "C.UTF-8"
    unserved = dict(bare, DISPLAY=unserved_display())
    return [("no DISPLAY", bare), ("DISPLAY %s nobody serves" % unserved["DISPLAY"], unserved)]


def run(program, args, env, cwd):
    proc = subprocess.run([program] + args, env=env, cwd=cwd, capture_output=True, timeout=60,
                          stdin=subprocess.DEVNULL)
    return proc.returncode, proc.stdout.decode(errors="replace"), proc.stderr.decode(errors="replace")


def matches(expected, text):
    return text == "" if expected is None else bool(expected.fullmatch(text))


def check_case(checks, group, program, env, cwd, case):
    name, args, status, out, err = case
    code, stdout, stderr = run(program, args, env, cwd)
    detail = "status %d, stdout %r, stderr %r" % (code, stdout[:160], stderr[:300])
    checks.check(group, "%s: status %d, no abort" % (name, status), code == status, detail)
    checks.check(group, "%s: what it prints" % name, matches(out, stdout) and matches(err, stderr), detail)


def check_offscreen(checks, program, env, cwd):
    """The offscreen platform needs no display and still lists its screen."""
    listing = re.compile(r"^1\t[^\t\n]*\t\d+x\d+\tprimary\n$")
    for how, args, extra in [("QT_QPA_PLATFORM=offscreen", ["--list-screens"], {"QT_QPA_PLATFORM": "offscreen"}),
                             ("-platform offscreen", ["-platform", "offscreen", "--list-screens"], {})]:
        code, stdout, stderr = run(program, args, dict(env, **extra), cwd)
        checks.check("offscreen", "%s --list-screens lists its screen" % how,
                     code == 0 and listing.fullmatch(stdout) is not None,
                     "status %d, stdout %r, stderr %r" % (code, stdout, stderr[:300]))


def main():
    program = os.path.abspath(sys.argv[1])
    checks = Checks()
    with tempfile.TemporaryDirectory(prefix="tarvelon-nodisplay-") as cwd:
        with open(os.path.join(cwd, "club.json"), "w") as f:
            f.write(BROKEN_PRESET)
        envs = environments()
        for group, env in envs:
            for case in CASES:
                check_case(checks, group, program, env, cwd, case)
        code, _, stderr = run(program, [], envs[1][1], cwd)
        checks.check(envs[1][0], "the line names the display", envs[1][1]["DISPLAY"] in stderr, stderr)
        check_offscreen(checks, program, envs[0][1], cwd)
        checks.check("all", "no core dump left behind", not any(f.startswith("core") for f in os.listdir(cwd)))
    sys.exit(0 if checks.summary() else 1)


if __name__ == "__main__":
    main()
