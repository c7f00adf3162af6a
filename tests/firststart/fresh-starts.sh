#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the program as scripts/run does on a machine without a display, each
# time on a fresh X server with openbox, and requires the scoreboard with the
# whole red "120" on a screenshot once the terms of use are accepted:
#   ten times in a row at 96 dots per inch;
#   once while a window manager that is starting loses the request that maps
#   the window (the program must show itself again);
#   once with the desktop at 110 dots per inch (Xft.dpi), where the display
#   must be pixel for pixel the one at 96.
# Usage: fresh-starts.sh PATH-TO-TARVELON PATH-TO-MAPSWALLOWER
set -euo pipefail

program=$1
swallower=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/virtual-desktop.sh"

workdir=$(mktemp -d)
program_pid=""
cleanup() {
  stop_program
  stop_virtual_desktop
  rm -rf "$workdir"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# A private home and runtime folder; no sound server (the scoreboard runs silent).
export HOME=$workdir/home XDG_RUNTIME_DIR=$workdir/run
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export DBUS_SESSION_BUS_ADDRESS=disabled: NO_AT_BRIDGE=1 QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8
export PULSE_SERVER=unix:$workdir/no-sound-server
unset WAYLAND_DISPLAY

terms='^Condiciones de uso$'

start_program() {
  "$program" >"$workdir/program.log" 2>&1 &
  program_pid=$!
}

stop_program() {
  [ -n "$program_pid" ] || return 0
  kill "$program_pid" 2>/dev/null || true
  wait "$program_pid" 2>/dev/null || true
  program_pid=""
}

# The first activation of the scoreboard opens the terms of use: wait for
# them (nothing here clicks the scoreboard to help), and once they have the
# focus tick the box and close them from the keyboard, as a user can: Tab to
# the box, space, Tab to the button, space.
accept_terms() {
  local id
  desktop_wait_for 20 "$program_pid" xdotool search --onlyvisible --name "$terms" || {
    xwininfo -root -tree | grep -v "has no name" >&2
    cat "$workdir/program.log" >&2
    fail "$1: no terms of use on the screen"
  }
  id=$(xdotool search --onlyvisible --name "$terms" | head -1)
  desktop_wait_for 10 "$program_pid" bash -c "[ \"\$(xdotool getactivewindow)\" = $id ]" ||
    fail "$1: the terms of use never had the focus"
  xdotool key Tab space Tab space
  desktop_wait_for 10 "$program_pid" bash -c "! xdotool search --onlyvisible --name '$terms'" ||
    fail "$1: the terms of use did not close"
}

# Screenshots of the scoreboard into $2.ppm until one shows it whole (and as
# $3, if given), for up to 10 s: the repaint after the terms may lag.
check_scoreboard() {
  local name=$1 shot=$workdir/$2.ppm until=$((SECONDS + 10))
  until import -window root -depth 8 "$shot" &&
        python3 "$here/scoreboard-shot.py" "$shot" ${3:+"$3"} >"$workdir/check.txt"; do
    if [ $SECONDS -ge $until ]; then
      cp "$shot" "${TMPDIR:-/tmp}/tarvelon-$2.ppm"
      fail "$name: $(cat "$workdir/check.txt") (screenshot: ${TMPDIR:-/tmp}/tarvelon-$2.ppm)"
    fi
    sleep 0.5
  done
  echo "$name: the scoreboard shows the whole 120"
}

reference=$workdir/start-1.ppm

# Ten fresh starts, the way scripts/run starts the program.
for run in $(seq 10); do
  start_virtual_desktop || fail "start $run: no virtual desktop"
  start_program
  accept_terms "start $run"
  if [ "$run" = 1 ]; then
    check_scoreboard "start $run" "start-$run"
  else
    check_scoreboard "start $run" "start-$run" "$reference"
  fi
  stop_program
  stop_virtual_desktop
done

# The window manager, still starting, loses the request that maps the window:
# a stand-in takes the screen over, lets that request go unanswered and leaves;
# then openbox starts. The program must show its window again by itself.
start_x_server || fail "lost map: no X server"
coproc swallow { exec "$swallower"; }
swallower_pid=$swallow_PID
read -r -t 10 line <&"${swallow[0]}" && [ "$line" = ready ] || fail "lost map: the stand-in did not start"
start_program
read -r -t 20 line <&"${swallow[0]}" && [ "$line" = swallowed ] || fail "lost map: no map request came"
wait "$swallower_pid" || true
start_window_manager || fail "lost map: no window manager"
accept_terms "lost map"
check_scoreboard "lost map" lost-map "$reference"
stop_program
stop_virtual_desktop

# A desktop whose text size is 110 dots per inch, set as desktops set it.
start_virtual_desktop || fail "110 dpi: no virtual desktop"
echo "Xft.dpi: 110" | xrdb -merge
start_program
accept_terms "110 dpi"
check_scoreboard "110 dpi" dpi-110 "$reference"
stop_program
stop_virtual_desktop
