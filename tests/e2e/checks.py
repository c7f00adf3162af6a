# SPDX-License-Identifier: GPL-3.0-or-later
"""Named checks, printed as they are made and summed up at the end. Checks
that listen to the sound server carry the "sound" tag so a silent program is
easy to tell apart from a wrong one."""

import sys


class Checks:
    def __init__(self):
        self.results = []

    def check(self, group, name, ok, detail="", sound=False):
        ok = bool(ok)
        self.results.append((group, name, ok, detail, sound))
        tag = " [sound]" if sound else ""
        line = "%s  %s: %s%s" % ("PASS" if ok else "FAIL", group, name, tag)
        if detail:
            line += "  -- " + detail
        print(line, flush=True)
        return ok

    def failures(self):
        return [r for r in self.results if not r[2]]

    def summary(self):
        failed = self.failures()
        print("\n%d checks, %d failed" % (len(self.results), len(failed)))
        for group, name, _, detail, sound in failed:
            print("  FAILED %s: %s%s  %s" % (group, name, " [sound]" if sound else "", detail))
        sys.stdout.flush()
        return not failed
