#!/usr/bin/env bash
# A headless run of two seconds writes a 720x1280 PNG of the first screen, the gallery: the
# tag strip's corner and the tab bar are the app's dark teal, the first thumbnail is light.
# Usage: headless_screenshot.sh PIMORA_EXE ASSETS_DIR
set -euo pipefail
exe="$1"
assets="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

# Width and height from a PNG's IHDR chunk (bytes 16-23, big-endian).
png_size() {
  local sig b
  sig="$(od -An -tx1 -N8 "$1" | tr -d ' \n')"
  [ "$sig" = "89504e470d0a1a0a" ] || { echo "not a PNG: $1" >&2; return 1; }
  read -r -a b <<<"$(od -An -tu1 -j16 -N8 "$1")"
  echo "$(((b[0] << 24) | (b[1] << 16) | (b[2] << 8) | b[3]))x$(((b[4] << 24) | (b[5] << 16) | (b[6] << 8) | b[7]))"
}

# Passes when the mean colour of a PNG region is within 20 of 0x1E2C31 in every channel.
expect_teal() {
  local file="$1" region="$2" r g b
  read -r r g b <<<"$(convert "$file" -crop "$region" +repage \
    -format '%[fx:round(mean.r*255)] %[fx:round(mean.g*255)] %[fx:round(mean.b*255)]' info:)"
  echo "mean colour of $region: $r $g $b"
  local want=(30 44 49) got=("$r" "$g" "$b") i
  for i in 0 1 2; do
    local d=$((got[i] - want[i]))
    if [ "${d#-}" -gt 20 ]; then
      echo "FAIL: $file region $region is ($r,$g,$b), not the dark teal (30,44,49)" >&2
      return 1
    fi
  done
}

"$exe" --headless --assets "$assets" --data-dir "$work/data" --seconds 2 --screenshot out.png
[ -f out.png ] || { echo "FAIL: no screenshot written" >&2; exit 1; }
size="$(png_size out.png)"
[ "$size" = "720x1280" ] || { echo "FAIL: screenshot is $size, not 720x1280" >&2; exit 1; }
[ -d "$work/data" ] || { echo "FAIL: the storage directory was not created" >&2; exit 1; }
expect_teal out.png 720x24+0+1256
expect_teal out.png 24x24+0+0
light="$(convert out.png -crop 40x40+160+230 +repage -colorspace gray \
  -format '%[fx:round(mean*255)]' info:)"
echo "first thumbnail mean grey: $light"
[ "$light" -ge 150 ] || { echo "FAIL: the first thumbnail is dark ($light)" >&2; exit 1; }

# --size sets the headless display; the stage is portrait.
"$exe" --headless --assets "$assets" --data-dir "$work/data" --size 960x540 --frames 3 \
  --screenshot small.png
size="$(png_size small.png)"
[ "$size" = "540x960" ] || { echo "FAIL: --size 960x540 gave $size, not 540x960" >&2; exit 1; }
echo "PASS"
