#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The X server the scoreboard runs on dies (killed outright), once while the
# scoreboard is idle and once while an end runs and beeps: the program must
# end by itself, with an exit status of its own, never killed by a signal
# (no SIGSEGV, no SIGABRT, no core) and without a sanitizer report.
# Usage: x-display-lost.sh PROGRAM
source "$(dirname "$0")/xsession.sh"
program=$(realpath "$1")

for moment in idle running; do
  start_display
  no_sound_server
  start_program "$program"
  accept_terms
  if [ $moment = running ]; then
    click_start
    sleep 1.5 # inside the first end's two beeps and count
  fi
  kill_display
  await_program 30
  echo "$moment: the program ended with status $program_rc after losing the display"
  cat "$workdir/program.log"
  [ "$program_rc" -lt 128 ] || fail "$moment: the program was killed by signal $((program_rc - 128))"
  ! grep -qE 'Sanitizer|runtime error' "$workdir/program.log" || fail "$moment: sanitizer report"
done
echo "PASS: the program ends cleanly when its display goes away"
