#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Every source file of the project names its licence in its first lines.

Usage: check_spdx.py SOURCE-FOLDER"""

import os
import sys

TAG = "SPDX-License-Identifier: GPL-3.0-or-later"
FOLDERS = ("src", "tests", "bench", "fuzz", "scripts", "cmake", "desktop", "resources", ".ci")
SUFFIXES = (".cpp", ".h", ".c", ".py", ".sh", ".cmake")


def is_source(folder, name):
    return (name.endswith(SUFFIXES) or name == "CMakeLists.txt"
            or os.path.basename(folder) in ("scripts", ".ci"))


def missing(root):
    found = []
    for top in FOLDERS + ("",):
        base = os.path.join(root, top)
        walk = os.walk(base) if top else [(root, [], os.listdir(root))]
        for folder, dirs, files in walk:
            dirs[:] = [d for d in dirs if not d.startswith("corpus")]
            for name in files:
                path = os.path.join(folder, name)
                if not os.path.isfile(path) or not is_source(folder, name):
                    continue
                with open(path, encoding="utf-8", errors="replace") as f:
                    head = [f.readline() for _ in range(3)]
                if not any(TAG in line for line in head):
                    found.append(os.path.relpath(path, root))
    return found


def main(argv):
    lacking = missing(argv[1])
    for path in lacking:
        print("no licence line: " + path)
    print("%d source files without the licence line" % len(lacking))
    return 1 if lacking else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
