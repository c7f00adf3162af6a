# SPDX-License-Identifier: GPL-3.0-or-later
# Shell helpers for the tests that run the real program on a virtual display:
# a private X server with a window manager, an optional private sound server,
# and the operator's hand on the scoreboard at 1024x768. Sourced, not run.
# Every process started here is ended by the EXIT trap, each by its own id.

set -euo pipefail

started=()
workdir=$(mktemp -d)
cleanup() {
  local pid
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${started[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$workdir"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Waits up to $1 seconds for the command in the remaining arguments to succeed.
wait_for() {
  local seconds=$1
  shift
  local until=$((SECONDS + seconds))
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -lt $until ] || return 1
    sleep 0.1
  done
}

# A private home and runtime folder, so nothing of the host session is used.
export HOME=$workdir/home XDG_RUNTIME_DIR=$workdir/run
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export DBUS_SESSION_BUS_ADDRESS=disabled: NO_AT_BRIDGE=1 QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8
unset WAYLAND_DISPLAY

# Xvfb on a display number it finds free itself (other test runs may hold any
# fixed one), at 1024x768 (-noreset: the pointer stays put between clients),
# and openbox, without which Qt never activates the window.
start_display() {
  : >"$workdir/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -noreset -nolisten tcp \
    3>"$workdir/display" >"$workdir/xvfb.log" 2>&1 &
  xvfb_pid=$!
  started+=("$xvfb_pid")
  local until=$((SECONDS + 15))
  until [ -s "$workdir/display" ]; do
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$workdir/xvfb.log")"
    [ $SECONDS -lt $until ] || fail "Xvfb did not start within 15 s"
    sleep 0.1
  done
  export DISPLAY=:$(head -n1 "$workdir/display")
  # openbox runs its start-up command once it manages the screen: only then
  # does a new window reliably get the focus and so its first activation.
  openbox --sm-disable --startup "touch $workdir/wm-ready" >"$workdir/openbox.log" 2>&1 &
  started+=($!)
  wait_for 15 test -e "$workdir/wm-ready" || fail "openbox did not start"
}

# PulseAudio with one null sink in a runtime folder of its own.
start_sound_server() {
  export PULSE_SERVER=unix:$XDG_RUNTIME_DIR/pulse/native
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --use-pid-file=no \
    -L "module-null-sink sink_name=board rate=16000 channels=1" -L module-native-protocol-unix \
    >>"$workdir/pulse.log" 2>&1 &
  pulse_pid=$!
  started+=("$pulse_pid")
  # Ready once the sink is there: the socket may answer a moment before.
  wait_for 15 bash -c 'pactl list short sinks | grep -q board' || fail "the sound server did not start"
}

# No sound server at all: the socket the program is pointed at does not exist.
no_sound_server() {
  export PULSE_SERVER=unix:$workdir/no-such-server
}

# Runs the command in the arguments (the program, or a tracer running it) in the
# folder of $program, where its sounds lie; output in $workdir/program.log.
# Waits for the terms window, which the scoreboard's first activation opens.
start_program() {
  (cd "$(dirname "$program")" && exec "$@") >"$workdir/program.log" 2>&1 &
  program_pid=$!
  started+=("$program_pid")
  # openbox is ready before the program starts (start_display), so the
  # scoreboard is activated by itself and its first activation opens the
  # terms: nothing may help it along.
  local terms='^Condiciones de uso$'
  wait_for 15 xdotool search --onlyvisible --name "$terms" || {
    xwininfo -root -tree | grep -v "has no name" >&2
    cat "$workdir/program.log" >&2
    fail "the program showed no terms window by itself"
  }
}

# Where the window $1 sits on the screen: "X Y".
window_origin() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
                           END {print x, y}'
}

# Ticks the acceptance box of the terms window and closes it, as a user does,
# once the window manager has placed it (its position has settled) and made it
# the active window. One try: a click without its effect fails the test.
accept_terms() {
  local id x y placed=""
  local terms='^Condiciones de uso$'
  wait_for 10 xdotool search --onlyvisible --name "$terms" || fail "no terms window shown"
  id=$(xdotool search --onlyvisible --name "$terms" | head -1)
  for _ in $(seq 50); do
    sleep 0.2
    [ "$(window_origin "$id")" = "$placed" ] && [ "$(xdotool getactivewindow)" = "$id" ] && break
    placed=$(window_origin "$id")
  done
  read -r x y <<<"$(window_origin "$id")"
  xdotool mousemove $((x + 20)) $((y + 379)) click 1
  sleep 0.5
  xdotool mousemove $((x + 452)) $((y + 374)) click 1
  wait_for 5 bash -c "! xdotool search --onlyvisible --name '$terms'" ||
    fail "the terms window did not close after the box was ticked and the button clicked"
}

# Uncovers the footer as an operator does (pointer over the display, down onto
# the footer banner, which arms and hides it, then over the bare footer, which
# keeps it away for two seconds) and clicks the footer image centred at $1,$2.
click_footer() {
  xdotool mousemove 330 560
  sleep 0.2
  xdotool mousemove 200 700
  sleep 0.2
  xdotool mousemove 210 700
  sleep 0.2
  xdotool mousemove "$1" "$2" click 1
}
click_start() { click_footer 330 701; }
click_pick_up() { click_footer 560 703; }
click_close() { click_footer 974 701; }

# Closes the program with its close image and waits for it to end: one
# click, given once the footer is uncovered; a click without its effect fails.
close_program() {
  click_close
  await_program 20
}

# Kills the X server as a crash or a pulled cable would.
kill_display() {
  kill -9 "$xvfb_pid"
  wait "$xvfb_pid" 2>/dev/null || true
}

# Waits up to $1 seconds for the program to end; its exit status goes to program_rc.
await_program() {
  local until=$((SECONDS + $1))
  while kill -0 "$program_pid" 2>/dev/null && [ "$(ps -o stat= -p "$program_pid")" != Z ]; do
    [ $SECONDS -lt $until ] || fail "the program did not end within $1 s"
    sleep 0.1
  done
  program_rc=0
  wait "$program_pid" || program_rc=$?
}
