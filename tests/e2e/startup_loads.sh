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
grep -Eq 'ContentManager: read [1-9][0-9]* pictures and 16 tags' err.txt ||
  fail "the catalogue was not read: $(cat err.txt)"
! grep -qE 'could not start|pimora error' err.txt || fail "start-up reported an error: $(cat err.txt)"
[ -s out.png ] || fail "no screenshot"
echo "PASS"
