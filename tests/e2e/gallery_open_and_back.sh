#!/usr/bin/env bash
# The gallery end to end, headless on virtual time: a tap on the first thumbnail opens its
# picture on the board (the opening is counted and reported), a stroke is painted, the back
# button saves and returns to a new gallery, which shows the picture's fresh stamp at once in
# the first thumbnail; a tap on the "finished" tab then lists nothing and says so.
# Usage: gallery_open_and_back.sh PIMORA_EXE ASSETS_DIR
set -euo pipefail
source "$(dirname "$0")/lib/common.bash"
e2e_begin "$@"
data="$work/data"
store="$data/pl.kestrune.pimora.storage"
export SDL_VIDEODRIVER=dummy

read_key() {
  python3 - "$store" "$1" <<'PY'
import sqlite3, sys
db = sqlite3.connect("file:" + sys.argv[1] + "?mode=ro", uri=True)
row = db.execute("SELECT value FROM entries WHERE key = ?", (sys.argv[2],)).fetchone()
print(row[0] if row else "")
PY
}
put() {
  python3 - "$store" "$1" "$2" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("INSERT INTO entries (key, value) VALUES (?, ?) ON CONFLICT (key) DO UPDATE SET value = excluded.value",
           (sys.argv[2], sys.argv[3]))
db.commit()
PY
}
# Mean colour of a region as "r g b".
mean_rgb() {
  convert "$1" -crop "$2" +repage \
    -format '%[fx:round(mean.r*255)] %[fx:round(mean.g*255)] %[fx:round(mean.b*255)]' info:
}

"$exe" --headless --seconds 0.1 --assets "$assets" --data-dir "$data" 2>>err.txt ||
  fail "the first run failed"
put isTutorialCompleted true

# The first thumbnail is centred at (180, 250); the board's back button at (84, 72).
cat >script.txt <<'EOS'
1500 screenshot before.png
2000 click 180 250
7000 drag 160 640 560 680 3000
10500 click 84 72
14000 screenshot after.png
14500 click 450 1190
15500 screenshot finished.png
16000 exit
EOS
"$exe" --headless --assets "$assets" --data-dir "$data" --seed 7 --script script.txt \
  2>>err.txt || fail "the run failed: $(tail -5 err.txt)"

[ -f "$data/Whale21/iconStamp.png" ] || fail "no stamp saved for the opened picture"
[ "$(read_key openColoringBooksNo)" = 1 ] || fail "the opening was not counted"
grep '"event":"coloring_book"' "$data/analytics.jsonl" | grep -q '"name":"ContentWhale21"' ||
  fail "no coloring_book event for ContentWhale21"
grep -q '"screen_name":"BoardScreen"' "$data/analytics.jsonl" || fail "the board never opened"
[ "$(grep -c '"screen_name":"HomeScreen"' "$data/analytics.jsonl")" -ge 4 ] ||
  fail "the gallery's screen and tag views are missing"
grep -q '"tag_name":"finished"' "$data/analytics.jsonl" || fail "the finished tab was not reported"

# Before: the white template. After: the saved stamp, darker than the bare template.
read -r r0 g0 b0 <<<"$(mean_rgb before.png 100x100+130+200)"
read -r r1 g1 b1 <<<"$(mean_rgb after.png 100x100+130+200)"
echo "first thumbnail before: $r0 $g0 $b0, after: $r1 $g1 $b1"
d=$(((r0 - r1) + (g0 - g1) + (b0 - b1)))
[ "${d#-}" -ge 15 ] || fail "the first thumbnail did not change after the board was left"
# Under "finished" the gallery shows its no-content text over the background: no thumbnails.
lit="$(lit_mid_screen finished.png)"
echo "finished tab, lit share of the middle band: $lit"
python3 -c "import sys; sys.exit(0 if 0 < float('$lit') < 0.2 else 1)" ||
  fail "the finished tab does not show the no-content text alone"
echo "PASS"
