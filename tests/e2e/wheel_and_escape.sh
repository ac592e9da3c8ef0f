#!/usr/bin/env bash
# Desktop habits, headless on virtual time:
#   1. in the gallery the wheel scrolls the grid (the frame changes) and back up; Escape there
#      does nothing; the settings tab opens the settings and Escape brings the gallery back;
#   2. on the board (--open-picture) a stroke, then Escape: the work is saved as the back
#      button saves it, and the gallery comes back.
# Usage: wheel_and_escape.sh PIMORA_EXE ASSETS_DIR
set -euo pipefail
source "$(dirname "$0")/lib/common.bash"
e2e_begin "$@"
data="$work/data"

views() { grep -c "\"screen_name\":\"$1\"" "$data/analytics.jsonl" || true; }
# The screen shown last, by the analytics' screen views.
last_view() { grep -o '"screen_name":"[A-Za-z]*"' "$data/analytics.jsonl" | tail -n1 | cut -d'"' -f4; }
# The first thumbnail (centred at 180, 250 at 720 x 1280) shows a light picture.
first_thumb_light() {
  local light
  light="$(convert "$1" -crop 100x100+130+200 +repage -colorspace gray -format '%[fx:mean]' info:)"
  awk -v f="$light" 'BEGIN { exit !(f > 0.6) }'
}

cat >gallery.txt <<SCRIPT
2500 screenshot $work/top.png
2600 wheel -3 360 700
2700 screenshot $work/wheeled.png
2800 key escape
3000 wheel 5 360 700
3100 screenshot $work/top-again.png
3200 click 630 1195
5500 key escape
8000 screenshot $work/back.png
8500 exit
SCRIPT
"$exe" --headless --assets "$assets" --data-dir "$data" --script gallery.txt >out.txt 2>err.txt ||
  fail "the gallery run failed: $(cat err.txt)"
changed="$(compare -metric AE top.png wheeled.png null: 2>&1 || true)"
[ "${changed%% *}" -gt 10000 ] || fail "the wheel did not scroll the gallery ($changed pixels changed)"
first_thumb_light top-again.png || fail "the wheel did not bring the grid back to its top"
[ "$(views SettingsScreen)" = 1 ] || fail "the settings tab did not open the settings"
[ "$(last_view)" = HomeScreen ] || fail "Escape did not go back from the settings"
first_thumb_light back.png || fail "the gallery did not come back after Escape"

# The board: the first picture whose art is shipped.
picture="$(basename "$(ls "$assets"/art/pictures/*.svg | head -n1)" .svg)"
rm -rf "$data"
"$exe" --headless --seconds 0.1 --assets "$assets" --data-dir "$data" 2>>err.txt ||
  fail "the first run failed"
python3 - "$data/pl.kestrune.pimora.storage" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("INSERT INTO entries (key, value) VALUES ('isTutorialCompleted', 'true') "
           "ON CONFLICT (key) DO UPDATE SET value = excluded.value")
db.commit()
PY
cat >board.txt <<SCRIPT
4000 drag 160 640 560 680 3000
7600 key escape
12000 screenshot $work/left.png
12100 exit
SCRIPT
"$exe" --headless --assets "$assets" --data-dir "$data" --open-picture "$picture" \
  --script board.txt >out.txt 2>err.txt || fail "the board run failed: $(cat err.txt)"
[ -f "$data/$picture/shape1.png" ] || fail "Escape on the board saved no work"
[ "$(convert "$data/$picture/shape1.png" -alpha extract -format '%[fx:mean>0]' info:)" = 1 ] ||
  fail "the saved region holds no glitter"
[ -f "$data/$picture/iconStamp.png" ] || fail "no fresh stamp"
[ "$(views BoardScreen)" = 1 ] || fail "the board did not open"
[ "$(last_view)" = HomeScreen ] || fail "the gallery did not come back after Escape on the board"
echo "PASS"
