#!/usr/bin/env bash
# A headless run on the shipped package reads the strings and then the catalogue, shows the
# first screen and ends with status 0.
# Usage: startup_loads.sh PIMORA_EXE ASSETS_DIR
set -euo pipefail
source "$(dirname "$0")/lib/common.bash"
e2e_begin "$@"

status=0
"$exe" --headless --assets "$assets" --data-dir "$work/data" --seconds 2 --screenshot out.png \
  >out.txt 2>err.txt || status=$?
[ "$status" -eq 0 ] || fail "the run exited with $status: $(cat err.txt)"
strings="$(grep -nE 'LanguageManager: read [1-9][0-9]* strings' err.txt | cut -d: -f1 | head -1)"
catalogue="$(grep -nE 'ContentManager: read [1-9][0-9]* pictures and [1-9][0-9]* tags' err.txt |
  cut -d: -f1 | head -1)"
[ -n "$strings" ] || fail "the strings were not read: $(cat err.txt)"
[ -n "$catalogue" ] || fail "the catalogue was not read: $(cat err.txt)"
[ "$strings" -lt "$catalogue" ] || fail "the catalogue was read before the strings: $(cat err.txt)"
! grep -qE 'could not start|pimora error' err.txt || fail "start-up reported an error: $(cat err.txt)"
[ -s out.png ] || fail "no screenshot"
# The first screen covers the stage with its own background art: most of the frame is no longer
# the plain base colour that start-up paints under it.
shown="$(not_background out.png)"
awk -v f="$shown" 'BEGIN { exit !(f > 0.3) }' || fail "the first screen is not shown ($shown)"
echo "PASS"
