#!/usr/bin/env bash
# Importing line art end to end:
#   1. files that make no picture (not an image, damaged, too large, no closed areas) exit 1
#      with a reason on stderr and write nothing;
#   2. a public-domain colouring page is imported (its name printed, exit 0), into the
#      storage directory only;
#   3. it opens with --open-picture, a stroke paints colour 1, and back on the gallery the
#      saved glitter lies only inside colour 1's region (and no other region has any);
#   4. opened again, every colour is filled in turn and the picture celebrates and is
#      recorded as finished, like a shipped one.
# Usage: import_paint.sh PIMORA_EXE ASSETS_DIR
set -euo pipefail
source "$(dirname "$0")/lib/common.bash"
fixtures="$(realpath "$(dirname "$0")/../fixtures/import")"
e2e_begin "$@"
data="$work/data"
store="$data/pl.kestrune.pimora.storage"
export SDL_VIDEODRIVER=dummy

# 1. Refusals.
printf 'not a picture' >notes.png
head -c 600 "$fixtures/two_rooms_gap.png" >cut.png
python3 - <<'PY'
import struct, zlib
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
# A PNG that declares 9000 x 9000 pixels: refused before any pixel is decoded.
open("huge.png", "wb").write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 9000, 9000, 8, 0, 0, 0, 0)) +
                             chunk(b"IDAT", zlib.compress(b"\0" * 64)) + chunk(b"IEND", b""))
PY
printf '<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100"><path d="M10,10 L10,90 L90,90" stroke="#000" fill="none" stroke-width="3"/></svg>' >open.svg
for c in "notes.png:is not an image" "cut.png:is damaged" "huge.png:is too large" "open.svg:holds no closed areas"; do
  file="${c%%:*}" says="${c#*:}" status=0
  "$exe" --import "$file" --assets "$assets" --data-dir "$data" >out.txt 2>err.txt || status=$?
  [ "$status" = 1 ] || fail "$file: exit status $status, not 1"
  grep -qF "$file $says" err.txt || fail "$file: no clear reason: $(cat err.txt)"
  [ ! -s out.txt ] || fail "$file: printed a name: $(cat out.txt)"
done
[ ! -e "$data/my_pictures/content.xml" ] || fail "a refused file left a catalogue behind"

# 2. The apple page.
name="$("$exe" --import "$fixtures/apple_bw.svg" --name "My apple" --assets "$assets" --data-dir "$data" 2>err.txt)" ||
  fail "the import failed: $(cat err.txt)"
[ "$name" = "My-apple" ] || fail "the picture's name is '$name'"
[ -f "$data/my_pictures/My-apple.svg" ] || fail "no art file in the storage directory"
grep -q 'name="My-apple"' "$data/my_pictures/content.xml" || fail "no catalogue record"
[ -z "$(find "$assets" -newer "$data/my_pictures/content.xml" -print -quit)" ] || fail "the package was written"

# 3. Paint colour 1 (the apple's body, in the middle of the stage) and go back.
"$exe" --headless --seconds 0.1 --assets "$assets" --data-dir "$data" 2>>err.txt || fail "the first run failed"
python3 - "$store" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("INSERT INTO entries (key, value) VALUES ('isTutorialCompleted', 'true') "
           "ON CONFLICT (key) DO UPDATE SET value = excluded.value")
db.commit()
PY
cat >paint.txt <<PAINT
4000 drag 250 600 470 680 3000
7400 screenshot $work/painted.png
7500 click 69 69
11000 exit
PAINT
"$exe" --headless --assets "$assets" --data-dir "$data" --seed 3 --open-picture "$name" --script paint.txt \
  2>>err.txt || fail "the painting run failed: $(tail -5 err.txt)"
folder="$data/$name"
[ -f "$folder/shape1.png" ] || fail "no saved image of colour 1"
# Colour 1's shape from the art file, drawn in its own coordinates at the layer's size
# (the picture's scale is 1 at 720 x 1280), widened by the mask's pixel and its soft edge.
python3 - "$data/my_pictures/$name.svg" >region1.svg <<'PY'
import re, sys
svg = open(sys.argv[1], encoding="utf-8").read()
m = re.search(r'<g data-name="colour1" transform="translate\(([\d.]+),([\d.]+)\)">\s*<path ([^>]*)/>', svg)
print('<svg xmlns="http://www.w3.org/2000/svg" width="W" height="H"><path %s/></svg>' % m.group(3))
PY
read -r w h < <(identify -format '%w %h\n' "$folder/shape1.png")
sed -i "s/width=\"W\" height=\"H\"/width=\"$w\" height=\"$h\"/" region1.svg
rsvg-convert region1.svg -o region1.png
convert region1.png -alpha extract -threshold 0 -morphology Dilate Disk:2 region1_mask.png
covered="$(convert region1_mask.png -format '%[fx:mean]' info:)"
awk -v f="$covered" 'BEGIN { exit !(f > 0.3 && f < 0.95) }' || fail "colour 1's shape covers $covered of its layer"
convert "$folder/shape1.png" -alpha extract -threshold 0 glitter.png
count() { convert "$@" -compose multiply -composite -format '%[fx:round(mean*w*h)]' info:; }
inside="$(count glitter.png region1_mask.png)"
outside="$(count glitter.png \( region1_mask.png -negate \))"
awk -v n="$inside" 'BEGIN { exit !(n > 2000) }' || fail "too little glitter inside colour 1: $inside pixels"
[ "$outside" = 0 ] || fail "$outside glittered pixels lie outside colour 1's region"
for f in "$folder"/shape*.png; do
  [ "$f" = "$folder/shape1.png" ] && continue
  [ "$(convert "$f" -alpha extract -format '%[fx:maxima]' info:)" = 0 ] || fail "glitter landed in $(basename "$f")"
done

# 4. Autofill every colour, 3.5 s apart, then back after the celebration.
read -r aw ah ax ay < <(python3 - "$assets/art/ui/AutoFillBtn.svg" <<'PY'
import re, sys
head = open(sys.argv[1], encoding="utf-8").read(2000)
svg = re.search(r'<svg\b[^>]*>', head).group(0)
w = float(re.search(r'\bwidth="([\d.]+)', svg).group(1))
h = float(re.search(r'\bheight="([\d.]+)', svg).group(1))
at = re.search(r'drawn at \((-?[\d.]+), (-?[\d.]+)\) from the origin', head)
dx, dy = (float(at.group(1)), float(at.group(2))) if at else (0, 0)
print(int(w), int(h), int(dx), int(dy))
PY
)
auto_x=$((720 - 130 - aw + ax + aw / 2)); auto_y=$((28 + ay + ah / 2))
colours="$(grep -c 'data-name="colour' "$data/my_pictures/$name.svg")"
t=4000
: >fill.txt
for c in $(seq 1 "$colours"); do
  echo "$t click $auto_x $auto_y" >>fill.txt
  t=$((t + 3500))
done
printf '%s screenshot %s\n%s click 69 69\n%s exit\n' "$((t - 1000))" "$work/celebrating.png" "$((t + 6500))" "$((t + 10500))" >>fill.txt
"$exe" --headless --assets "$assets" --data-dir "$data" --seed 3 --open-picture "$name" --script fill.txt \
  2>>err.txt || fail "the filling run failed: $(tail -5 err.txt)"
rec="$(python3 - "$store" <<'PY'
import sqlite3, sys
db = sqlite3.connect("file:" + sys.argv[1] + "?mode=ro", uri=True)
print(db.execute("SELECT value FROM entries WHERE key = 'ContentMy-apple'").fetchone()[0])
PY
)"
python3 -c 'import json,sys; d=json.loads(sys.argv[1]); assert "finished" in d["tag"] and all(c["filled"] for c in d["colorPalette"]), d' "$rec" ||
  fail "the imported picture was not recorded as finished: $rec"
echo "PASS (glitter inside colour 1: $inside pixels, outside: $outside; $colours colours filled)"
