#!/usr/bin/env bash
# A headless run on the shipped package reads the strings and then the catalogue, shows the
# first screen and ends with status 0.
# Usage: startup_loads.sh PIMORA_EXE ASSETS_DIR
set -euo pipefail
exe="$(realpath "$1")"
assets="$(realpath "$2")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

status=0
"$exe" --headless --assets "$assets" --data-dir "$work/data" --seconds 2 --screenshot out.png \
  >out.txt 2>err.txt || status=$?
[ "$status" -eq 0 ] || fail "the run exited with $status: $(cat err.txt)"
strings="$(grep -nE 'LanguageManager: read [1-9][0-9]* strings' err.txt | cut -d: -f1 | head -1)"
catalogue="$(grep -nE 'ContentManager: read [1-9][0-9]* pictures and 16 tags' err.txt |
  cut -d: -f1 | head -1)"
[ -n "$strings" ] || fail "the strings were not read: $(cat err.txt)"
[ -n "$catalogue" ] || fail "the catalogue was not read: $(cat err.txt)"
[ "$strings" -lt "$catalogue" ] || fail "the catalogue was read before the strings: $(cat err.txt)"
! grep -qE 'could not start|pimora error' err.txt || fail "start-up reported an error: $(cat err.txt)"
[ -s out.png ] || fail "no screenshot"
# The first screen covers the stage with its own background art: most of the frame is no longer
# the plain base colour that start-up paints under it.
shown="$(convert out.png -fuzz 1% -fill black -opaque '#1E2C31' -fill white +opaque black \
  -format '%[fx:mean]' info:)"
awk -v f="$shown" 'BEGIN { exit !(f > 0.3) }' || fail "the first screen is not shown ($shown)"
echo "PASS"
