#!/usr/bin/env bash
# Undo and the start-again confirmation end to end, headless, on the first shipped picture:
#   1. a stroke and "key ctrl+z", then exit (which saves at once): colour 1's saved image is
#      bare and its progress 0;
#   2. a stroke, the start-again button, "key escape" on its confirmation, then exit: the
#      glitter is kept, and the frame showed the dialog's cover while it was open.
# Usage: board_undo_keys.sh PIMORA_EXE ASSETS_DIR
set -euo pipefail
source "$(dirname "$0")/lib/common.bash"
e2e_begin "$@"
data="$work/data"
store="$data/pl.kestrune.pimora.storage"
export SDL_VIDEODRIVER=dummy

read -r picture class < <(python3 - "$assets" <<'PY'
import os, re, sys
xml = open(os.path.join(sys.argv[1], "data", "content.xml"), encoding="utf-8").read()
for m in re.finditer(r'<content\s([^>]*)>', xml):
    name = re.search(r'\bname="([^"]+)"', m.group(1)).group(1)
    if os.path.exists(os.path.join(sys.argv[1], "art", "pictures", name + ".svg")):
        print(name, re.search(r'className="([^"]+)"', m.group(1)).group(1))
        break
PY
)
[ -n "${picture:-}" ] || { echo "SKIP: no shipped picture art"; exit 0; }

# Reads a store key (one argument) or writes one (two).
store_sql() {
  python3 - "$store" "$@" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
if len(sys.argv) > 3:
    db.execute("INSERT INTO entries (key, value) VALUES (?, ?) ON CONFLICT (key) DO UPDATE SET value = excluded.value",
               (sys.argv[2], sys.argv[3]))
    db.commit()
else:
    row = db.execute("SELECT value FROM entries WHERE key = ?", (sys.argv[2],)).fetchone()
    print(row[0] if row else "")
PY
}
run() {
  "$exe" --headless --assets "$assets" --data-dir "$data" --seed 3 --open-picture "$picture" \
    --script "$1" 2>>"$work/err.txt" || fail "the run of $(basename "$1") failed: $(tail -5 "$work/err.txt")"
}
opaque() { convert "$1" -alpha extract -format '%[fx:mean>0]' info:; }
progress1() {
  python3 -c 'import json,sys; print(json.loads(sys.argv[1])["colorPalette"][0]["progress"])' \
    "$(store_sql "$class")"
}
grey() { convert "$1" -colorspace Gray -format '%[fx:mean]' info:; }

"$exe" --headless --seconds 0.1 --assets "$assets" --data-dir "$data" 2>>"$work/err.txt" ||
  fail "the first run failed"
store_sql isTutorialCompleted true

# The start-again button at 720 x 1280: on the top line, 88 wide, its right edge 490 from
# the right.
restart="$((720 - 490 - 44)) 72"

cat >"$work/undo.txt" <<EOF
3200 drag 200 640 520 660 1500
5200 key ctrl+z
5500 exit
EOF
run "$work/undo.txt"
folder="$data/$picture"
[ -f "$folder/shape1.png" ] || fail "no saved image for colour 1"
[ "$(opaque "$folder/shape1.png")" = 0 ] || fail "ctrl+z left glitter in colour 1's region"
[ "$(progress1)" = 0 ] || fail "ctrl+z left colour 1's progress at $(progress1)"

cat >"$work/escape.txt" <<EOF
3200 drag 200 640 520 660 1500
5200 click $restart
5700 screenshot $work/confirm.png
5800 key escape
6300 screenshot $work/closed.png
6400 exit
EOF
run "$work/escape.txt"
[ "$(opaque "$folder/shape1.png")" = 1 ] || fail "escape on the confirmation still started again"
[ "$(progress1)" -gt 0 ] || fail "the stroke did not count"
# The cover darkens the frame while the confirmation is open, and is gone after Escape.
python3 -c 'import sys; sys.exit(0 if float(sys.argv[1]) < float(sys.argv[2]) - 0.05 else 1)' \
  "$(grey "$work/confirm.png")" "$(grey "$work/closed.png")" ||
  fail "the confirmation did not cover the board ($(grey "$work/confirm.png") vs $(grey "$work/closed.png"))"
echo "PASS"
