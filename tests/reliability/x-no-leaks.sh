#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# One whole run of the scoreboard under strace: start-up, the terms of use,
# Pick up arrows, an end started with its beeps, and the close image. The
# trace must show no file written or created, no other program started and no
# connection but those to the X server and the sound server (check-trace.py).
# Usage: x-no-leaks.sh PROGRAM
source "$(dirname "$0")/xsession.sh"
program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
# LeakSanitizer cannot work under a tracer; the other suites check for leaks.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

start_display
start_sound_server
trace=$workdir/trace.log
start_program strace -f -qq -o "$trace" \
  -e trace=execve,execveat,open,openat,creat,mkdir,mkdirat,unlink,unlinkat,rename,renameat,renameat2,truncate,socket,connect,bind \
  "$program"
accept_terms
click_pick_up
sleep 2
click_start
sleep 3
close_program
cat "$workdir/program.log"
[ "$program_rc" -eq 0 ] || fail "the program ended with status $program_rc"
python3 "$here/check-trace.py" "$trace" "/tmp/.X11-unix/X${DISPLAY#:}" "${PULSE_SERVER#unix:}" "$XDG_RUNTIME_DIR"
echo "PASS: nothing written, started or reached outside the program"
