# SPDX-License-Identifier: GPL-3.0-or-later
# A virtual desktop for a machine without a display: an X server (Xvfb) at
# 1024x768 (or $DESKTOP_SIZE) with the openbox window manager. Sourced by scripts/run and by the
# test that starts the program as scripts/run does (tests/firststart).
#
# start_virtual_desktop [NUMBER]
#   start_x_server, then start_window_manager.
# start_x_server [NUMBER]
#   Starts Xvfb on display :NUMBER, or on one it finds free when NUMBER is not
#   given, and returns once it answers. Exports DISPLAY; sets desktop_xvfb_pid.
# start_window_manager
#   Starts openbox and returns once it has run its start-up command: only
#   then is a new window mapped and focused reliably. Sets desktop_wm_pid.
# stop_virtual_desktop
#   Ends openbox and Xvfb, each by its own id.
# The start functions return non-zero, with a message, when a part does not start.

desktop_xvfb_pid=""
desktop_wm_pid=""

# Waits up to $1 seconds, while process $2 lives, for the command in the
# other arguments to succeed.
desktop_wait_for() {
  local until=$((SECONDS + $1)) pid=$2
  shift 2
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -lt $until ] && kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
}

start_virtual_desktop() {
  start_x_server "$@" && start_window_manager
}

start_x_server() {
  local folder number
  folder=$(mktemp -d)
  # Xvfb writes the display's number to its -displayfd once it takes clients.
  Xvfb ${1:+":$1"} -displayfd 3 -screen 0 "${DESKTOP_SIZE:-1024x768}x24" -noreset -nolisten tcp \
    3>"$folder/display" 2>"$folder/xvfb.log" &
  desktop_xvfb_pid=$!
  if desktop_wait_for 15 "$desktop_xvfb_pid" test -s "$folder/display"; then
    number=$(head -n1 "$folder/display")
    DISPLAY=:$number desktop_wait_for 5 "$desktop_xvfb_pid" xdpyinfo || number=""
  fi
  [ -n "${number:-}" ] || echo "The X server did not start: $(tail -n3 "$folder/xvfb.log")" >&2
  rm -rf "$folder"
  [ -n "${number:-}" ] && export DISPLAY=:$number
}

start_window_manager() {
  local folder started=0
  folder=$(mktemp -d)
  openbox --sm-disable --startup "touch $folder/ready" >"$folder/openbox.log" 2>&1 &
  desktop_wm_pid=$!
  desktop_wait_for 15 "$desktop_wm_pid" test -e "$folder/ready" && started=1
  [ $started = 1 ] || echo "The window manager did not start: $(tail -n3 "$folder/openbox.log")" >&2
  rm -rf "$folder"
  [ $started = 1 ]
}

stop_virtual_desktop() {
  local pid
  for pid in $desktop_wm_pid $desktop_xvfb_pid; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  desktop_wm_pid=""
  desktop_xvfb_pid=""
}
