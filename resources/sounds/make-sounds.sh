#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes Tarvelon's sample sounds next to this script. Needs SoX.
# Re-running gives identical files (no dither, no random noise).
#   beep.wav   every beep: 1000 Hz, 280 ms, with a little 2nd and 3rd harmonic
#              so it carries across a hall; soft 15 ms attack, 50 ms release.
#   beep1.wav  the pause sound: a falling two-tone, 660 Hz then 440 Hz.
#   alarm.wav  one pip of the emergency stop's quick series: 1600 Hz, 100 ms,
#              short enough that pips 200 ms apart never overlap.
set -euo pipefail
cd "$(dirname "$0")"

RATE=44100
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT

# tone HZ SECONDS ATTACK RELEASE OUT: a tone with its two first overtones,
# peaking at -3 dBFS, as 16-bit mono PCM.
tone() {
  local hz=$1 len=$2 attack=$3 release=$4 out=$5
  sox -D -n -r $RATE -b 16 -c 3 "$TMP/partials.wav" \
    synth "$len" sine "$hz" sine $((hz * 2)) sine $((hz * 3))
  sox -D "$TMP/partials.wav" -c 1 "$out" \
    remix 1v0.80,2v0.15,3v0.05 fade q "$attack" "$len" "$release" norm -3
}

tone 1000 0.28 0.015 0.05 beep.wav

tone 660 0.18 0.015 0.02 "$TMP/high.wav"
tone 440 0.24 0.01 0.06 "$TMP/low.wav"
sox -D "$TMP/high.wav" "$TMP/low.wav" beep1.wav

tone 1600 0.10 0.005 0.02 alarm.wav
