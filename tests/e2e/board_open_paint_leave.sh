#!/usr/bin/env bash
# The board end to end, headless on virtual time, on a shipped picture opened with
# --open-picture:
#   1. a 3-second stroke in spray mode, the mode switched, a 3-second stroke in normal mode,
#      then back: the region images, blinks and stamp are saved, the store record has its
#      last-open time and the "last_open" tag, and colour 1's progress rose;
#   2. opened again: every colour autofilled in turn (each completion moves the palette on),
#      the last one celebrates (share button works, "showRateNo" + 1, the every-2nd event),
#      back: the record is tagged "finished";
#   3. opened a third time and the window closed: the exit notification saves at once, and
#      what it saves is what the second run left (same pixels, same blinks).
# Usage: board_open_paint_leave.sh PIMORA_EXE ASSETS_DIR [PICTURE_NAME]
set -euo pipefail
exe="$1"
assets="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
data="$work/data"
store="$data/pl.kestrune.pimora.storage"
export XDG_PICTURES_DIR="$work/pictures"
export SDL_VIDEODRIVER=dummy

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The picture: the one named, else the first of the catalogue whose art is shipped.
picture="${3:-}"
if [ -z "$picture" ]; then
  picture="$(python3 - "$assets" <<'PY'
import os, re, sys
assets = sys.argv[1]
xml = open(os.path.join(assets, "data", "content.xml"), encoding="utf-8").read()
for name in re.findall(r'<content\s[^>]*name="([^"]+)"', xml):
    if os.path.exists(os.path.join(assets, "art", "pictures", name + ".svg")):
        print(name)
        break
PY
)"
fi
[ -n "$picture" ] || { echo "SKIP: no shipped picture art"; exit 0; }

# The picture's class name and number of colours, from the catalogue.
read -r class colours < <(python3 - "$assets" "$picture" <<'PY'
import os, re, sys
xml = open(os.path.join(sys.argv[1], "data", "content.xml"), encoding="utf-8").read()
for m in re.finditer(r'<content\s([^>]*)>(.*?)</content>', xml, re.S):
    attrs, body = m.group(1), m.group(2)
    if re.search(r'\bname="%s"' % re.escape(sys.argv[2]), attrs):
        cls = re.search(r'className="([^"]+)"', attrs).group(1)
        palette = re.search(r'<palette>(.*?)</palette>', body, re.S).group(1)
        print(cls, len(re.findall(r'<color\b', palette)))
PY
)
[ -n "$class" ] || fail "picture $picture is not in the catalogue"

# Places of the controls at 720 x 1280 (k = 1), from the art: its size, and where its
# drawing lies from its origin when the piece says so ("drawn at (x, y) from the origin").
size() { python3 - "$assets/art/ui/$1.svg" <<'PY'
import re, sys
head = open(sys.argv[1], encoding="utf-8").read(2000)
svg = re.search(r'<svg\b[^>]*>', head).group(0)
w = float(re.search(r'\bwidth="([\d.]+)', svg).group(1))
h = float(re.search(r'\bheight="([\d.]+)', svg).group(1))
at = re.search(r'drawn at \((-?[\d.]+), (-?[\d.]+)\) from the origin', head)
dx, dy = (float(at.group(1)), float(at.group(2))) if at else (0, 0)
print(int(w), int(h), int(dx), int(dy))
PY
}
read -r bw bh bx by < <(size BackBtn)
read -r mw mh mx my < <(size PaintingModeTrigerView)
read -r sw sh sx sy < <(size ShareBtn)
read -r aw ah ax ay < <(size AutoFillBtn)
back_x=$((40 + bx + bw / 2)); back_y=$((28 + by + bh / 2))
mode_x=$((720 - 310 - mw + mx + mw / 2)); mode_y=$((28 + my + mh / 2))
auto_x=$((720 - 130 - aw + ax + aw / 2)); auto_y=$((28 + ay + ah / 2))
share_x=$((80 + sx + sw / 2)); share_y=$((56 + sy + sh / 2))

# Python's sqlite3 reads the store.
record() {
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
json() { python3 -c 'import json,sys; d=json.loads(sys.argv[1]); print(eval(sys.argv[2], {"d": d}))' "$1" "$2"; }

run() {
  local script="$1"
  shift
  "$exe" --headless --assets "$assets" --data-dir "$data" --seed 7 --open-picture "$picture" \
    --script "$script" "$@" 2>>"$work/err.txt" || fail "the run of $(basename "$script") failed: $(tail -5 "$work/err.txt")"
}

# A first short run makes the store; the tutorial is marked as seen, and one picture is
# already finished, so that this one is the second ("every_2nd_coloring_book_finished").
"$exe" --headless --seconds 0.1 --assets "$assets" --data-dir "$data" 2>>"$work/err.txt" ||
  fail "the first run failed"
put isTutorialCompleted true
put showRateNo 1

# Run 1: two strokes, one in each mode, then back. The picture is ready after about 2.7 s.
cy=640
cat >"$work/paint.txt" <<EOF
4000 drag 160 $cy 560 $((cy + 40)) 3000
7600 click $mode_x $mode_y
8000 drag 160 $((cy - 240)) 560 $((cy - 200)) 3000
11500 click $back_x $back_y
16000 exit
EOF
run "$work/paint.txt"
folder="$data/$picture"
for c in $(seq 1 "$colours"); do
  [ -f "$folder/shape$c.png" ] || fail "no saved image for region $c"
done
[ -f "$folder/blinks.txt" ] || fail "no blinks file"
[ -f "$folder/iconStamp.png" ] || fail "no stamp"
rec="$(record "$class")"
[ -n "$rec" ] || fail "no store record for $class"
[ "$(json "$rec" '"last_open" in d["tag"]')" = True ] || fail "no last_open tag: $rec"
[ "$(json "$rec" '"finished" in d["tag"]')" = False ] || fail "finished too early: $rec"
[ "$(json "$rec" 'isinstance(d["lastOpen"], (int, float)) and d["lastOpen"] > 0')" = True ] ||
  fail "no last-open time: $rec"
[ "$(json "$rec" 'd["colorPalette"][0]["progress"] > 0')" = True ] ||
  fail "the strokes did not raise colour 1's progress: $rec"
[ "$(record paitingMode)" = 0 ] || fail "the painting mode was not stored as normal"

# Run 2: autofill every colour, 3.5 s apart (3 s cool-down, 0.5 s to move on), share, back
# once the 9 seconds of the celebration are over.
t=4000
: >"$work/fill.txt"
for c in $(seq 1 "$colours"); do
  echo "$t click $auto_x $auto_y" >>"$work/fill.txt"
  t=$((t + 3500))
done
last=$((t - 3500))
cat >>"$work/fill.txt" <<EOF
$((last + 1500)) click $share_x $share_y
$((last + 2500)) screenshot $work/fireworks.png
$((last + 9800)) click $back_x $back_y
$((last + 14000)) exit
EOF
run "$work/fill.txt"
rec="$(record "$class")"
[ "$(json "$rec" 'all(c["filled"] and c["progress"] == 100 for c in d["colorPalette"])')" = True ] ||
  fail "not every colour was completed: $rec"
[ "$(json "$rec" '"finished" in d["tag"] and "last_open" in d["tag"]')" = True ] ||
  fail "the finished picture is not tagged: $rec"
[ "$(record showRateNo)" = 2 ] || fail "showRateNo is $(record showRateNo), not 2"
grep -q '"event":"every_2nd_coloring_book_finished"' "$data/analytics.jsonl" ||
  fail "no every_2nd_coloring_book_finished line"
grep '"event":"every_2nd_coloring_book_finished"' "$data/analytics.jsonl" | grep -q "\"name\":\"$class\"" ||
  fail "the every-2nd event does not name $class"
[ "$(grep -c '"screen_name":"BoardScreen"' "$data/analytics.jsonl")" -ge 2 ] ||
  fail "the board's screen views are missing"
! grep -q '"event":"every_3rd_coloring_book_finished"' "$data/analytics.jsonl" ||
  fail "an every-3rd event was sent for the second completion"
ls "$XDG_PICTURES_DIR"/*.png >/dev/null 2>&1 || fail "sharing wrote no picture into $XDG_PICTURES_DIR"
mkdir -p "$work/saved"
cp "$folder"/*.png "$folder/blinks.txt" "$work/saved/"

# Run 3: open again and close the window: the exit notification writes what was restored.
sleep_ms=5000
cat >"$work/reopen.txt" <<EOF
$sleep_ms screenshot $work/reopened.png
$((sleep_ms + 100)) exit
EOF
before="$(stat -c %y "$folder/shape1.png")"
sleep 0.05
run "$work/reopen.txt"
[ "$(stat -c %y "$folder/shape1.png")" != "$before" ] || fail "the exit did not save the picture"
for c in $(seq 1 "$colours"); do
  diff=$(compare -metric AE "$work/saved/shape$c.png" "$folder/shape$c.png" null: 2>&1 || true)
  [ "$diff" = 0 ] || fail "region $c came back with $diff different pixels"
done
python3 - "$work/saved/blinks.txt" "$folder/blinks.txt" <<'PY' || fail "the blinks did not come back"
import json, sys
def read(path):
    raw = open(path, "rb").read()
    n = int.from_bytes(raw[:2], "big")
    return json.loads(raw[2:2 + n].decode("utf-8"))
a, b = read(sys.argv[1]), read(sys.argv[2])
key = lambda e: (e["layerName"], e.get("localX"), e.get("localY"))
assert len(a) > 0, "no blinks were saved"
assert sorted(map(key, a)) == sorted(map(key, b)), (len(a), len(b))
PY
echo "PASS"
