#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Taking a screenshot with xwd while windows come and go: xwd dies with
BadWindow when a window goes away while it walks the window tree, and such
a dump is taken again; every other failure is reported at once. A stand-in
xwd on PATH plays each case out."""

import os
import stat
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from frame import CaptureFailed, xwd_root  # noqa: E402

BAD_WINDOW = ("X Error of failed request:  BadWindow (invalid Window parameter)\n"
              "  Major opcode of failed request:  15 (X_QueryTree)")
NO_DISPLAY = "xwd:  unable to open display ':99'"

# The stand-in fails the first `fails` times with `error`, then dumps "IMAGE".
STAND_IN = """#!/bin/sh
count=$(cat "$0.count" 2>/dev/null || echo 0)
echo $((count + 1)) > "$0.count"
if [ "$count" -lt {fails} ]; then printf '%s\\n' "{error}" >&2; exit 1; fi
printf IMAGE
"""


class XwdRoot(unittest.TestCase):
    def dump(self, fails, error):
        """What xwd_root gives (or raises) and how often xwd ran."""
        with tempfile.TemporaryDirectory() as bin_dir:
            path = os.path.join(bin_dir, "xwd")
            with open(path, "w") as f:
                f.write(STAND_IN.format(fails=fails, error=error))
            os.chmod(path, stat.S_IRWXU)
            env = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ["PATH"])
            try:
                result = xwd_root(env)
            except CaptureFailed as failed:
                result = failed
            with open(path + ".count") as f:
                return result, int(f.read())

    def test_cases(self):
        cases = [
            # (failures before a dump, their error, the dump or the error, runs)
            (0, BAD_WINDOW, b"IMAGE", 1),
            (3, BAD_WINDOW, b"IMAGE", 4),  # windows went away during three walks
            (9, BAD_WINDOW, b"IMAGE", 10),
            (10, BAD_WINDOW, "BadWindow", 10),  # never settles: reported
            (1, NO_DISPLAY, "unable to open display", 1),  # not a race: reported at once
        ]
        for fails, error, want, runs in cases:
            with self.subTest(fails=fails, error=error.splitlines()[0]):
                got, ran = self.dump(fails, error)
                if isinstance(want, bytes):
                    self.assertEqual(got, want)
                else:
                    self.assertIsInstance(got, CaptureFailed)
                    self.assertIn(want, str(got))
                self.assertEqual(ran, runs)


if __name__ == "__main__":
    unittest.main()
