#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The screen under a running scoreboard is switched off, shrunk and restored
# (Xvfb's RandR): the program must not crash, and its one-second tick must go
# on counting down afterwards, which shows as a changing scoreboard.
# Usage: x-screen-change.sh PROGRAM
source "$(dirname "$0")/xsession.sh"
program=$(realpath "$1")

screen_size() { xdpyinfo | awk '/dimensions:/ {print $2}'; }
shot() { import -window root "$workdir/$1.png"; }

start_display
no_sound_server
start_program "$program"
accept_terms
click_start
sleep 1

# Xvfb answers some of these with BadValue yet applies them: judge by the result.
xrandr --output screen --off 2>/dev/null || true
sleep 1.5
kill -0 "$program_pid" || fail "the program died when its screen was switched off"
xrandr --fb 800x600 2>/dev/null || true
[ "$(screen_size)" = 800x600 ] || fail "the screen was not shrunk (it is $(screen_size))"
sleep 1.5
kill -0 "$program_pid" || fail "the program died when its screen shrank"
xrandr --fb 1024x768 --output screen --mode 1024x768 2>/dev/null || true
[ "$(screen_size)" = 1024x768 ] || fail "the screen was not restored"
sleep 1.5
kill -0 "$program_pid" || fail "the program died when its screen came back"

# The end started before the changes is still counting down.
shot before
sleep 2.2
shot after
[ "$(compare -metric AE "$workdir/before.png" "$workdir/after.png" null: 2>&1 || true)" != 0 ] ||
  fail "the scoreboard stood still after the screen changes"

close_program
cat "$workdir/program.log"
[ "$program_rc" -eq 0 ] || fail "the program ended with status $program_rc"
echo "PASS: screen switched off, shrunk and restored under a running end"
