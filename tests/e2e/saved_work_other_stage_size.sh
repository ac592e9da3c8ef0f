#!/usr/bin/env bash
# Saved work comes back where it was painted at any stage size: a picture painted headless at
# 720x1280 and reopened at 1080x1920, then at 720x1280 again, on the same data folder, gives
# back the same region images (compared scaled to one size, within resampling tolerance), and
# its blinks move with the picture.
# Usage: saved_work_other_stage_size.sh PIMORA_EXE ASSETS_DIR
set -euo pipefail
source "$(dirname "$0")/lib/common.bash"
e2e_begin "$@"
export SDL_VIDEODRIVER=dummy
data="$work/data"
store="$data/pl.kestrune.pimora.storage"

picture="$(python3 - "$assets" <<'PY'
import os, re, sys
xml = open(os.path.join(sys.argv[1], "data", "content.xml"), encoding="utf-8").read()
for name in re.findall(r'<content\s[^>]*name="([^"]+)"', xml):
    if os.path.exists(os.path.join(sys.argv[1], "art", "pictures", name + ".svg")):
        print(name)
        break
PY
)"
[ -n "$picture" ] || { echo "SKIP: no shipped picture art"; exit 0; }
folder="$data/$picture"

run() {  # run SIZE SCRIPT
  "$exe" --headless --assets "$assets" --data-dir "$data" --seed 3 --size "$1" \
    --open-picture "$picture" --script "$2" 2>>err.txt || fail "the run at $1 failed: $(tail -3 err.txt)"
}

"$exe" --headless --seconds 0.1 --assets "$assets" --data-dir "$data" 2>>err.txt || fail "first run"
python3 - "$store" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("INSERT INTO entries (key, value) VALUES ('isTutorialCompleted', 'true') "
           "ON CONFLICT (key) DO UPDATE SET value = excluded.value")
db.commit()
PY

# Painted at 720x1280: two strokes across the middle, then the window closes (saved on exit).
cat >paint.txt <<'EOF2'
4000 drag 160 560 560 600 2500
7000 drag 200 760 520 700 2500
10500 exit
EOF2
run 720x1280 paint.txt
mkdir small && cp "$folder"/shape*.png "$folder/blinks.txt" "$folder/save.json" small/
[ "$(convert small/shape1.png -alpha extract -format '%[fx:mean>0]' info:)" = 1 ] ||
  fail "the strokes left no glitter to compare"

cat >reopen.txt <<'EOF2'
5000 exit
EOF2
run 1080x1920 reopen.txt
mkdir large && cp "$folder"/shape*.png "$folder/blinks.txt" "$folder/save.json" large/
run 720x1280 reopen.txt
mkdir again && cp "$folder"/shape*.png "$folder/blinks.txt" again/

# Every region: the large image is 1.5 times the small one, and scaled down it is the same
# picture; the image saved after coming back to 720x1280 is the same again.
for small in small/shape*.png; do
  name="$(basename "$small")"
  size="$(identify -format '%wx%h' "$small")"
  large_size="$(identify -format '%wx%h' "large/$name")"
  python3 - "$size" "$large_size" <<'PY' || fail "$name: $large_size is not 1.5 times $size"
import sys
(w, h), (W, H) = (map(int, s.split("x")) for s in sys.argv[1:3])
assert abs(W - 1.5 * w) <= 3 and abs(H - 1.5 * h) <= 3, (w, h, W, H)
PY
  # Compared at a quarter of the small size, flattened on black: the glitter's grain, which
  # resampling blurs, averages out, while a picture moved by 3 pixels differs by about 0.08.
  quarter="$(python3 -c 'import sys; w, h = map(int, sys.argv[1].split("x")); print(f"{max(1, w // 4)}x{max(1, h // 4)}")' "$size")"
  for other in "large/$name" "again/$name"; do
    diff="$(convert \( "$small" -background black -alpha remove -alpha off -resize "$quarter!" \) \
      \( "$other" -background black -alpha remove -alpha off -resize "$quarter!" \) \
      -compose difference -composite -colorspace gray -format '%[fx:mean]' info:)"
    awk -v d="$diff" 'BEGIN { exit !(d < 0.02) }' ||
      fail "$other does not match $small scaled to one size (mean difference $diff)"
  done
done

# The blinks moved with the picture: each one's point in the picture is where it was.
python3 - small large again <<'PY' || fail "the blinks did not come back where they were"
import json, sys
def blinks(d):
    raw = open(d + "/blinks.txt", "rb").read()
    return json.loads(raw[2:2 + int.from_bytes(raw[:2], "big")].decode())
def stage(d):
    return json.load(open(d + "/save.json"))["stage"]
a, b, c = (blinks(d) for d in sys.argv[1:4])
sa, sb = stage(sys.argv[1]), stage(sys.argv[2])
assert len(a) > 0 and len(a) == len(b) == len(c), (len(a), len(b), len(c))
def picture_point(e, s):
    return ((e["localX"] - s["pictureX"]) / s["pictureScale"],
            (e["localY"] + s["blinkLayerY"] - s["pictureY"]) / s["pictureScale"])
key = lambda e: (e["layerName"], e["localX"], e["localY"])
for e, f, g in zip(sorted(a, key=key), sorted(b, key=key), sorted(c, key=key)):
    pa, pb = picture_point(e, sa), picture_point(f, sb)
    assert abs(pa[0] - pb[0]) < 2 and abs(pa[1] - pb[1]) < 2, (e, f)
    assert abs(e["localX"] - g["localX"]) <= 1 and abs(e["localY"] - g["localY"]) <= 1, (e, g)
PY
echo "PASS"
