#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads an strace log of one whole run of the scoreboard and fails on anything
that reaches outside the program: a file opened for writing or created, a
folder made, a file removed or renamed, another program started, a socket
other than a local one, or a connection to anything but the X server and the
sound server.

Usage: check-trace.py LOG X_SOCKET SOUND_SOCKET RUNTIME_DIR

The one allowance: mkdir of the runtime folder ($XDG_RUNTIME_DIR) failing with
EEXIST. Qt makes sure that folder exists before it uses it; it is there, so
nothing is created."""
import re
import sys

log, x_socket, sound_socket, runtime_dir = sys.argv[1:5]
WRITE_FLAGS = re.compile(r"O_WRONLY|O_RDWR|O_CREAT|O_TRUNC|O_APPEND")
LINE = re.compile(r"^(\d+) +(\w+)\((.*)$")

faults, execs, peers = [], [], set()
for raw in open(log, encoding="utf-8", errors="replace"):
    m = LINE.match(raw.rstrip("\n"))
    if not m:
        continue
    pid, call, rest = m.groups()
    if call in ("execve", "execveat"):
        execs.append(raw.strip())
    elif call in ("open", "openat") and WRITE_FLAGS.search(rest):
        faults.append("opened for writing: " + raw.strip())
    elif call == "creat":
        faults.append("created: " + raw.strip())
    elif call in ("mkdir", "mkdirat"):
        if not (('"%s"' % runtime_dir) in rest and "EEXIST" in rest):
            faults.append("made a folder: " + raw.strip())
    elif call in ("unlink", "unlinkat", "rename", "renameat", "renameat2", "truncate"):
        faults.append("changed a file: " + raw.strip())
    elif call == "bind":
        faults.append("bound a socket: " + raw.strip())
    elif call == "socket" and not rest.startswith("AF_UNIX"):
        faults.append("non-local socket: " + raw.strip())
    elif call == "connect":
        path = re.search(r'sun_path=@?"([^"]*)"', rest)
        if "AF_UNIX" not in rest or not path or path.group(1) not in (x_socket, sound_socket):
            faults.append("connected elsewhere: " + raw.strip())
        else:
            peers.add(path.group(1))

if len(execs) != 1:
    faults.append("programs started after the first: %s" % execs[1:])
for peer, what in ((x_socket, "the X server"), (sound_socket, "the sound server")):
    if peer not in peers:
        faults.append("never connected to %s: the trace did not see the whole run" % what)
for fault in faults:
    print("FAIL:", fault)
print("checked %s: %d fault(s); connections to %s" % (log, len(faults), sorted(peers)))
sys.exit(1 if faults else 0)
