#!/usr/bin/env bash
# A real window under Xvfb: it maps as "Pimora" at the asked size, shows the gallery (the tab
# bar's dark teal at the bottom, a light thumbnail at the top left), takes a click, and exits
# with status 0 when told to quit (SIGTERM reaches SDL as a quit request, as closing the window
# does).
# Usage: window_screenshot.sh PIMORA_EXE ASSETS_DIR
set -euo pipefail
source "$(dirname "$0")/lib/app_window.bash"
window_test_begin 1080x1920x24 "xdotool import convert" "$@"

unset SDL_VIDEODRIVER
"$exe" --size 720x1280 --assets "$assets" --data-dir "$work/data" >"$work/app.log" 2>&1 &
app=$!

wid="$(timeout 20 xdotool search --sync --onlyvisible --name '^Pimora$' | head -n1)" ||
  fail "no window named Pimora appeared"
[ -n "$wid" ] || fail "no window named Pimora appeared"
eval "$(xdotool getwindowgeometry --shell "$wid")"
[ "$WIDTH" = 720 ] && [ "$HEIGHT" = 1280 ] || fail "the window is ${WIDTH}x${HEIGHT}, not 720x1280"

# Give the app time to load and present its first screen.
sleep 2
kill -0 "$app" 2>/dev/null || fail "the app ended early"
import -window "$wid" "$work/shot.png"
size="$(identify -format '%wx%h' "$work/shot.png")"
[ "$size" = "720x1280" ] || fail "the window shot is $size, not 720x1280"
read -r r g b <<<"$(convert "$work/shot.png" -crop 720x24+0+1256 +repage \
  -format '%[fx:round(mean.r*255)] %[fx:round(mean.g*255)] %[fx:round(mean.b*255)]' info:)"
echo "tab bar mean colour: $r $g $b"
want=(30 44 49)
got=("$r" "$g" "$b")
for i in 0 1 2; do
  d=$((got[i] - want[i]))
  [ "${d#-}" -le 20 ] || fail "the tab bar shows ($r,$g,$b), not the dark teal (30,44,49)"
done
# The first thumbnail (centred at 180, 250) shows its light picture.
light="$(convert "$work/shot.png" -crop 40x40+160+230 +repage -colorspace gray \
  -format '%[fx:round(mean*255)]' info:)"
echo "first thumbnail mean grey: $light"
[ "$light" -ge 150 ] || fail "the first thumbnail is dark ($light): no gallery shown"

xdotool mousemove --window "$wid" 360 640 click 1
sleep 0.5
kill -0 "$app" 2>/dev/null || fail "the app ended after a click"

expect_clean_quit
echo "PASS"
