#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a test program on a virtual desktop of its own (Xvfb of $DESKTOP_SIZE
# with openbox) on Qt's X11 platform, and gives back its exit status.
# Usage: on-virtual-desktop.sh PROGRAM [ARGUMENTS...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/virtual-desktop.sh"
trap stop_virtual_desktop EXIT
start_virtual_desktop || { echo "no virtual desktop" >&2; exit 1; }
export QT_QPA_PLATFORM=xcb DBUS_SESSION_BUS_ADDRESS=disabled: NO_AT_BRIDGE=1
status=0
"$@" || status=$?
exit "$status"
