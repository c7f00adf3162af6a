#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Draws Tarvelon's pictures (icon, banner, buttons, pointer) next to this script.
# Needs ImageMagick 6 (convert) and awk. Re-running gives identical files.
set -euo pipefail
cd "$(dirname "$0")"

K=4                       # supersampling factor for smooth edges
INK='#262626'             # dark symbol colour
RIM='#8c8c8c'             # grey button rim
RED='#d41c1c'
CLEAN=(-strip +set date:create +set date:modify)
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT

# Bold sans font known to ImageMagick: Liberation Sans, else DejaVu Sans.
font() {
  local f fonts
  fonts=$(convert -list font)
  for f in Liberation-Sans-Bold DejaVu-Sans-Bold; do
    if grep -qx "  Font: $f" <<<"$fonts"; then echo "$f"; return; fi
  done
  echo Helvetica-Bold
}

# calc AWK_CODE: runs a little awk program (pi is defined) and prints its output.
calc() { awk "BEGIN { pi = atan2(0, -1); $1 }"; }

# render W H BG DESIGN MVG OUT: draws MVG in a DESIGN-unit wide coordinate
# space (0..DESIGN covers the image width), supersampled, into OUT.
render() {
  local w=$1 h=$2 bg=$3 design=$4 mvg=$5 out=$6 s
  s=$(calc "print $K * $w / $design")
  convert -size $((w * K))x$((h * K)) "xc:$bg" \
    -draw "affine $s,0,0,$s,-0.5,-0.5 $mvg" \
    -filter Box -resize "${w}x${h}!" "$out"
}

# button SIZE OUT TRANSPARENT(yes|no) SYMBOL_MVG
# A white disc with a grey rim drawn in a 64-unit box, the symbol on top.
# With transparency, everything outside the disc becomes the transparent colour.
button() {
  local n=$1 out=$2 transparent=$3 symbol=$4
  render "$n" "$n" white 64 \
    "fill white stroke '$RIM' stroke-width 3.5 circle 32,32 32,2.75
     stroke none $symbol" "$TMP/art.miff"
  if [ "$transparent" = yes ]; then
    # Disc coverage made binary; edge pixels are already blended with white.
    render "$n" "$n" black 64 "fill white circle 32,32 32,1" "$TMP/mask.miff"
    convert "$TMP/art.miff" \( "$TMP/mask.miff" -threshold 30% \) \
      -alpha off -compose CopyOpacity -composite \
      -background white -alpha background +dither -colors 63 -transparent-color white \
      "${CLEAN[@]}" "GIF:$out"
  else
    convert "$TMP/art.miff" +dither -colors 64 "${CLEAN[@]}" "GIF:$out"
  fi
}

# Triangle pointing right: left edge x from y0 to y1, tip at x2.
triangle() { echo "polygon $1,$2 $1,$3 $4,$(calc "print ($2 + $3) / 2")"; }

start_button() {
  button 64 start.gif no "fill '$INK' stroke '$INK' stroke-width 1.5 stroke-linejoin round
    $(triangle 25 19.5 44.5 46.5)"
}

pause_button() {
  button 64 pause.gif yes "fill '$INK'
    roundrectangle 21.5,20 28.5,44 1.5,1.5
    roundrectangle 35.5,20 42.5,44 1.5,1.5"
}

stop_button() {
  button 128 stop.gif yes "fill '$RED' roundrectangle 21,21 43,43 2.5,2.5"
}

next_button() {
  button 128 next.gif yes "fill '$INK' stroke '$INK' stroke-width 1.5 stroke-linejoin round
    $(triangle 18.5 21.5 42.5 32) $(triangle 31.5 21.5 42.5 45.5)"
}

# Clockwise circular arrow: a 300 degree arc with its head at the upper left.
pickup_button() {
  local arc head
  # Arc from -65 to 235 degrees (clockwise, y pointing down), radius 13.5.
  arc=$(calc 'r = 13.5; a = -65 * pi / 180; t = 235 * pi / 180
    printf "M %.2f,%.2f A %g,%g 0 1,1 %.2f,%.2f",
      32 + r * cos(a), 32 + r * sin(a), r, r, 32 + r * cos(t), 32 + r * sin(t)')
  # Head at the arc end: base across the stroke, tip along the direction of travel.
  head=$(calc 'r = 13.5; t = 235 * pi / 180
    px = 32 + r * cos(t); py = 32 + r * sin(t)
    dx = -sin(t); dy = cos(t); nx = cos(t); ny = sin(t)
    printf "%.2f,%.2f %.2f,%.2f %.2f,%.2f",
      px + 7 * nx - 0.5 * dx, py + 7 * ny - 0.5 * dy,
      px - 7 * nx - 0.5 * dx, py - 7 * ny - 0.5 * dy,
      px + 9.5 * dx, py + 9.5 * dy')
  button 128 pickup.gif no "stroke '$INK' stroke-linejoin round
    fill none stroke-width 5 path '$arc'
    fill '$INK' stroke-width 1 polygon $head"
}

# Eight-toothed cog with a round hole.
config_button() {
  local cog
  # Each tooth: root, tip, tip, root corners, then a point on the root circle.
  cog=$(calc 'split("-14 -7.5 7.5 14 22.5", da, " "); split("14 19.5 19.5 14 14", r, " ")
    for (i = 0; i < 8; i++)
      for (j = 1; j <= 5; j++) {
        t = (i * 45 + 22.5 + da[j]) * pi / 180
        printf " %.2f,%.2f", 32 + r[j] * cos(t), 32 + r[j] * sin(t)
      }')
  button 64 config.gif yes "fill '$INK' stroke '$INK' stroke-width 0.6 stroke-linejoin round
    polygon$cog
    fill white stroke none circle 32,32 32,25.5"
}

# cross SIZE COLOUR WIDTH OUT: a diagonal cross on white, in a SIZE-unit box.
cross() {
  local n=$1 colour=$2 width=$3 out=$4 a b
  a=$(calc "print $n * 0.22"); b=$(calc "print $n * 0.78")
  render "$n" "$n" white "$n" \
    "stroke '$colour' stroke-width $width stroke-linecap round
     line $a,$a $b,$b line $a,$b $b,$a" "$TMP/x.miff"
  convert "$TMP/x.miff" +dither -colors 32 "${CLEAN[@]}" "GIF:$out"
}

# pixmap OUT: turns rows of one-letter pixels (stdin) into a palette image.
# Letters: . transparent, K black, W white, S silver, B brown, b blue, d dark blue, R red.
pixmap() {
  local rows
  rows=$(grep -v '^$')
  {
    echo '/* XPM */'
    echo 'static char *art[] = {'
    echo "\"$(head -1 <<<"$rows" | tr -d '\n' | wc -c) $(wc -l <<<"$rows") 8 1\","
    printf '"%s",\n' ". c None" "K c #1a1a1a" "W c #ffffff" "S c #a4a4ac" \
      "B c #6b4226" "b c #2a62c8" "d c #173c84" "R c #c81818"
    sed 's/.*/"&",/' <<<"$rows"
    echo '};'
  } | convert XPM:- "$1"
}

# Wristwatch at 32 px, drawn smoothly: strap, case with crown, white dial, hands.
watch32() {
  render 32 32 none 32 "stroke '#1a1a1a' stroke-width 1
    fill '#6b4226' roundrectangle 10.5,-2 21.5,34 2,2
    fill '#a4a4ac' rectangle 26,13.5 29.5,18.5
    fill '#a4a4ac' stroke-width 1.3 circle 16,16 16,4
    fill white stroke-width 1 circle 16,16 16,7.2
    fill '#1a1a1a' stroke none
    rectangle 15,9 17,11 rectangle 15,21 17,23 rectangle 9,15 11,17 rectangle 21,15 23,17
    stroke '#1a1a1a' stroke-linecap round
    stroke-width 2 line 16,16 11.5,12.5
    stroke-width 1.6 line 16,16 19.5,9.5" "$1"
}

# The same watch at 16 px, set pixel by pixel to stay sharp.
watch16() {
  pixmap "$1" <<'ROWS'
.....KBBBBK.....
.....KBBBBK.....
....KKKKKKKK....
...KSSSSSSSSK...
..KSSWWWWWWSSK..
..KSWWWWKWWWSK..
..KSWWWWKWWWSKK.
..KSWWWWKWWWSKK.
..KSWWWWKKKWSKK.
..KSWWWWWWWWSK..
..KSWWWWWWWWSK..
..KSSWWWWWWSSK..
...KSSSSSSSSK...
....KKKKKKKK....
.....KBBBBK.....
.....KBBBBK.....
ROWS
}

watch_icon() {
  watch32 "$TMP/w32.miff"
  watch16 "$TMP/w16.miff"
  # PaletteAlpha makes the icon writer store 4-bit colour plus a mask.
  convert \( "$TMP/w32.miff" -channel A -threshold 50% +channel \
      -background white -alpha background +dither -colors 15 -type PaletteAlpha \) \
    \( "$TMP/w16.miff" -type PaletteAlpha \) "${CLEAN[@]}" ICO:watch.ico
}

# Archery target: white, black, blue, red and gold rings, in a 64-unit box.
target_art() {
  local mvg="stroke '#1a1a1a' stroke-width 0.8" r colour r_colour
  for r_colour in 30:white 24.5:'#202020' 19:'#1f6fd6' 13.5:'#e02020' 8:'#ffd21f'; do
    r=${r_colour%%:*}; colour=${r_colour#*:}
    mvg+=" fill '$colour' circle 32,32 32,$(calc "print 32 - $r")"
  done
  echo "$mvg fill '#1a1a1a' stroke none circle 32,32 32,31"
}

# Banner: target logo, brand name in gold, then the slogan in white.
# Only rows 0..78 are shown and narrow screens show the left ~800 px, so the
# logo, the name and the first phrase fit there; caps are centred on row 39.
banner() {
  local f x size=36
  local slogan="— archery scoreboard timer  ·  big clear countdown  ·  free for every club"
  f=$(font)
  render 64 64 none 64 "$(target_art)" "$TMP/target.miff"
  x=$((86 + $(convert -font "$f" -pointsize 42 label:Tarvelon -format %w info:) + 12))
  # Shrink the slogan only if a wider fallback font would overflow the strip.
  while [ $((x + $(convert -font "$f" -pointsize $size label:"$slogan" -format %w info:))) -gt 1530 ]; do
    size=$((size - 1))
  done
  convert -size 1550x81 gradient:'#12387a-#0a2252' \
    "$TMP/target.miff" -geometry +12+7 -compose Over -composite \
    -font "$f" -fill '#ffd21f' -pointsize 42 -annotate +86+54 Tarvelon \
    -fill white -pointsize $size -annotate +$x+53 "$slogan" \
    -fill '#2d5fb0' -draw "rectangle 0,76 1549,78" \
    "${CLEAN[@]}" -sampling-factor 1x1 -quality 92 JPEG:banner.jpg
}

# Pointing hand for the mouse pointer: the index fingertip at (12,1) is the hot spot.
hand_pointer() {
  pixmap "$TMP/hand.miff" <<'ROWS'
................................
...........KKK..................
..........KWWWK.................
.........KWWWWWK................
.........KWWWWWK................
.........KWWWWWK................
.........KWWWWWK................
.........KWWWWWK................
.........KWWWWWKKKK.............
.........KWWWWWKWWWKKKK.........
.........KWWWWWKWWWKWWWK........
.........KWWWWWKWWWKWWWKKKK.....
....KKK..KWWWWWKWWWKWWWKWWWK....
...KWWWK.KWWWWWKWWWKWWWKWWWK....
...KWWWWKKWWWWWWWWWWWWWKWWWK....
....KWWWWKWWWWWWWWWWWWWWWWWK....
....KWWWWWWWWWWWWWWWWWWWWWWK....
.....KWWWWWWWWWWWWWWWWWWWWWK....
......KWWWWWWWWWWWWWWWWWWWWK....
.......KWWWWWWWWWWWWWWWWWWWK....
........KWWWWWWWWWWWWWWWWWK.....
.........KWWWWWWWWWWWWWWWWK.....
..........KWWWWWWWWWWWWWWK......
..........KWWWWWWWWWWWWWWK......
.........KKKKKKKKKKKKKKKKKK.....
.........KbbbbbbbbbbbbbbbbK.....
.........KbbbbbbbbbbbbbbbbK.....
.........KbbbbbbbbbbbbbbbbK.....
.........KddddddddddddddddK.....
.........KKKKKKKKKKKKKKKKKK.....
................................
................................
ROWS
  convert "$TMP/hand.miff" -type PaletteAlpha "${CLEAN[@]}" \
    -define png:bit-depth=4 -define png:color-type=3 -define png:exclude-chunks=date,time PNG8:hand.png
  convert "$TMP/hand.miff" -type PaletteAlpha "${CLEAN[@]}" CUR:hand.cur
  # The icon writer leaves the cursor header as an icon: mark it as a cursor
  # (type 2) and store the hot spot x, y where an icon keeps planes and depth.
  printf '\x02\x00' | dd of=hand.cur bs=1 seek=2 conv=notrunc status=none
  printf '\x0c\x00\x01\x00' | dd of=hand.cur bs=1 seek=10 conv=notrunc status=none
}

start_button
pause_button
stop_button
next_button
pickup_button
config_button
cross 48 '#8a8a8a' 6 close.gif
cross 32 "$RED" 4.5 closepanel.gif
watch_icon
banner
hand_pointer
