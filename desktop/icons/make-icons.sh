#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Draws the hicolor icons of the desktop entry into SIZExSIZE/ folders next to
# this script, or under OUT_DIR when one is given (to compare with the committed
# ones). 16 and 32 px are the two frames of the program's own window icon;
# the larger sizes are rendered from the scalable drawing, which is the 32 px
# wristwatch on the same grid.
# Needs ImageMagick 6 (convert) and rsvg-convert. Re-running gives identical files.
# Usage: desktop/icons/make-icons.sh [OUT_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here}
name=org.velskora.Tarvelon
ico=$here/../../resources/pictures/watch.ico
CLEAN=(-strip +set date:create +set date:modify -define png:exclude-chunks=date,time)

# target SIZE: the path of the PNG of that size, its folder created.
target() {
  mkdir -p "$out/$1x$1"
  echo "$out/$1x$1/$name.png"
}

# The icon file holds the 32 px frame first, then the 16 px one.
convert "$ico[0]" "${CLEAN[@]}" "PNG32:$(target 32)"
convert "$ico[1]" "${CLEAN[@]}" "PNG32:$(target 16)"

for size in 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" "$here/$name.svg" |
    convert PNG:- "${CLEAN[@]}" "PNG32:$(target "$size")"
done
