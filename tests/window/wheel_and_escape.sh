#!/usr/bin/env bash
# Desktop habits in a real window under Xvfb, driven by xdotool: a picture opened with
# --open-picture is painted by a mouse drag, Escape leaves the board (the gallery comes back
# and the work is saved, as the back button saves it), then the mouse wheel scrolls the
# gallery (the frame changes) and back; the app exits with status 0 on SIGTERM.
# Usage: wheel_and_escape.sh PIMORA_EXE ASSETS_DIR
set -euo pipefail
source "$(dirname "$0")/lib/app_window.bash"
window_test_begin 1080x1920x24 "xdotool import convert compare" "$@"
data="$work/data"
picture="$(basename "$(ls "$assets"/art/pictures/*.svg | head -n1)" .svg)"
unset SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy

# A first headless run makes the store, where the tutorial is marked as seen.
"$exe" --headless --seconds 0.1 --assets "$assets" --data-dir "$data" >"$work/app.log" 2>&1 ||
  fail "the first run failed"
python3 - "$data/pl.kestrune.pimora.storage" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("INSERT INTO entries (key, value) VALUES ('isTutorialCompleted', 'true') "
           "ON CONFLICT (key) DO UPDATE SET value = excluded.value")
db.commit()
PY

"$exe" --size 720x1280 --assets "$assets" --data-dir "$data" --open-picture "$picture" \
  >"$work/app.log" 2>&1 &
app=$!
wid="$(timeout 20 xdotool search --sync --onlyvisible --name '^Pimora$' | head -n1)" ||
  fail "no window named Pimora appeared"
[ -n "$wid" ] || fail "no window named Pimora appeared"

# The picture slides in and opens (about 3 s); then a held drag across it paints.
sleep 5
kill -0 "$app" 2>/dev/null || fail "the app ended early"
xdotool mousemove --window "$wid" 160 640 mousedown 1
for x in $(seq 180 20 560); do
  sleep 0.1
  xdotool mousemove --window "$wid" "$x" 660
done
sleep 0.3
xdotool mouseup 1
sleep 1

# Escape: saving banner, then the gallery comes back under the sliding board.
xdotool key --window "$wid" Escape
for _ in $(seq 1 100); do
  [ -f "$data/$picture/shape1.png" ] && break
  sleep 0.1
done
[ -f "$data/$picture/shape1.png" ] || fail "Escape on the board saved no work"
[ "$(convert "$data/$picture/shape1.png" -alpha extract -format '%[fx:mean>0]' info:)" = 1 ] ||
  fail "the saved region holds no glitter"
sleep 3
import -window "$wid" "$work/gallery.png"
read -r r g b <<<"$(convert "$work/gallery.png" -crop 720x24+0+1256 +repage \
  -format '%[fx:round(mean.r*255)] %[fx:round(mean.g*255)] %[fx:round(mean.b*255)]' info:)"
echo "tab bar mean colour after Escape: $r $g $b"
want=(30 44 49)
got=("$r" "$g" "$b")
for i in 0 1 2; do
  d=$((got[i] - want[i]))
  [ "${d#-}" -le 20 ] || fail "no gallery after Escape: the bottom shows ($r,$g,$b)"
done
grep -q '"screen_name":"HomeScreen"' "$data/analytics.jsonl" || fail "no gallery screen view"

# The wheel over the grid scrolls it: three notches down change the frame.
xdotool mousemove --window "$wid" 360 700
xdotool click --repeat 3 --delay 50 5
sleep 0.5
import -window "$wid" "$work/wheeled.png"
changed="$(compare -metric AE "$work/gallery.png" "$work/wheeled.png" null: 2>&1 || true)"
echo "pixels changed by the wheel: $changed"
[ "${changed%% *}" -gt 10000 ] || fail "the wheel did not scroll the gallery"

expect_clean_quit
echo "PASS"
