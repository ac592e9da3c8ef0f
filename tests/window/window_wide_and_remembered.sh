#!/usr/bin/env bash
# A real window under Xvfb. A landscape window shows the portrait stage in a centred column
# at its own height, with the background art (not black bars) out to the window's edges.
# Moved and resized, the window is remembered in the data folder and opens there again;
# remembered smaller than the readable minimum, it opens at the minimum.
# Usage: window_wide_and_remembered.sh PIMORA_EXE ASSETS_DIR
set -euo pipefail
source "$(dirname "$0")/lib/app_window.bash"
window_test_begin 1920x1080x24 "xdotool import convert" "$@"

unset SDL_VIDEODRIVER
# Starts the app with the given arguments and sets wid to its window.
start() {
  "$exe" --assets "$assets" --data-dir "$work/data" "$@" >"$work/app.log" 2>&1 &
  app=$!
  wid="$(timeout 20 xdotool search --sync --onlyvisible --name '^Pimora$' | head -n1)" ||
    fail "no window named Pimora appeared"
  [ -n "$wid" ] || fail "no window named Pimora appeared"
}
# Asks the app to quit and waits for it (it writes the window's geometry on the way out).
stop() {
  kill -TERM "$app"
  local status=0
  for _ in $(seq 1 100); do
    kill -0 "$app" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$app" 2>/dev/null && fail "the app did not exit within 10 s of SIGTERM"
  wait "$app" || status=$?
  app=""
  [ "$status" -eq 0 ] || fail "the app exited with status $status"
}
# Mean grey (0..255) of a region WxH+X+Y of the shot, and its standard deviation.
grey() {
  convert "$work/shot.png" -crop "$1" +repage -colorspace gray \
    -format '%[fx:round(mean*255)] %[fx:round(standard_deviation*255)]' info:
}

# --- a landscape window ---
start --size 1280x720
sleep 2
import -window "$wid" "$work/shot.png"
[ "$(identify -format '%wx%h' "$work/shot.png")" = 1280x720 ] || fail "the shot is not 1280x720"
# The stage is 405 x 720 at x = 437: its tab bar, dark teal, spans only that column.
read -r bar _ <<<"$(grey 400x24+440+690)"
read -r left_mean left_dev <<<"$(grey 400x700+10+10)"
read -r right_mean right_dev <<<"$(grey 400x700+870+10)"
echo "tab bar $bar; left margin $left_mean (±$left_dev); right margin $right_mean (±$right_dev)"
for m in "$left_mean" "$right_mean"; do
  [ "$m" -ge 25 ] || fail "a margin is black or nearly so ($m)"
done
for d in "$left_dev" "$right_dev"; do
  [ "$d" -ge 1 ] || fail "a margin is one flat colour, not the background art (±$d)"
done
# The thumbnails' light discs are inside the column only.
read -r thumb _ <<<"$(grey 30x30+525+125)"
[ "$thumb" -ge 150 ] || fail "no light thumbnail inside the stage column ($thumb)"
stop

# --- moved and resized, then remembered ---
start --size 600x1000
xdotool windowmove "$wid" 200 30
xdotool windowsize "$wid" 640 1020
sleep 1
stop
[ -f "$work/data/window.json" ] || fail "no window.json in the data folder"
echo "remembered: $(cat "$work/data/window.json")"
start
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$wid")"
[ "$WIDTH" = 640 ] && [ "$HEIGHT" = 1020 ] || fail "it opened at ${WIDTH}x${HEIGHT}, not 640x1020"
[ "$X" = 200 ] && [ "$Y" = 30 ] || fail "it opened at $X,$Y, not 200,30"
stop

# --- remembered smaller than the minimum ---
printf '{"x":10,"y":10,"width":300,"height":400,"maximized":false}\n' >"$work/data/window.json"
start
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$wid")"
[ "$WIDTH" = 540 ] && [ "$HEIGHT" = 960 ] || fail "it opened at ${WIDTH}x${HEIGHT}, not 540x960"
stop
echo "PASS"
