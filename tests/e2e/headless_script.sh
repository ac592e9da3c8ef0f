#!/usr/bin/env bash
# An input script drives a headless run: its screenshots are written at their times and
# `exit` ends the run with status 0; a malformed script, a bad flag or a missing package
# stops the program with status 2 and a message naming the problem.
# Usage: headless_script.sh PIMORA_EXE ASSETS_DIR
set -euo pipefail
source "$(dirname "$0")/lib/common.bash"
e2e_begin "$@"

# Runs the program expecting an exit status and a piece of text on standard error.
expect_status() {
  local want="$1" text="$2" status=0
  shift 2
  "$@" >out.txt 2>err.txt || status=$?
  [ "$status" -eq "$want" ] || fail "'$*' exited with $status, not $want: $(cat err.txt)"
  grep -qF -- "$text" err.txt || fail "'$*' did not say '$text'; it said: $(cat err.txt)"
}

cat >demo.txt <<'SCRIPT'
# a short visit of the first screen
200   down 360 640
300   move 380 660
400   up 380 660
500   click 100 1200
600   drag 600 300 100 300 250
900   zoom 1.5 360 640
950   pan 20 -10
1000  swipe left
1100  key escape
1200  deactivate
1400  screenshot mid.png
1600  activate
1800  exit
5000  screenshot never.png
SCRIPT
"$exe" --headless --assets "$assets" --data-dir "$work/data" --script demo.txt \
  --screenshot last.png || fail "the scripted run failed"
[ -s mid.png ] || fail "the screenshot at 1400 ms was not written"
[ -s last.png ] || fail "the final screenshot was not written"
[ ! -e never.png ] || fail "events after exit ran"

printf '100 click 1 2\n\n# fine so far\n300 wave 1 2\n' >bad.txt
expect_status 2 'bad.txt:4: unknown event' \
  "$exe" --headless --assets "$assets" --data-dir "$work/data" --script bad.txt
grep -qF '300 wave 1 2' err.txt || fail "the error does not quote the line"
printf '300 click 1 2\n200 click 1 2\n' >order.txt
expect_status 2 'order.txt:2: time 200 is before' \
  "$exe" --headless --assets "$assets" --data-dir "$work/data" --script order.txt
expect_status 2 'missing.txt' \
  "$exe" --headless --assets "$assets" --data-dir "$work/data" --script missing.txt

expect_status 2 'unknown option --no-such-flag' "$exe" --no-such-flag
expect_status 2 "--size: 'big' is not a size" "$exe" --headless --size big
expect_status 2 '--script works only with --headless' "$exe" --script demo.txt
expect_status 2 'does not exist' "$exe" --headless --assets "$work/nowhere" --data-dir "$work/data"

"$exe" --help >help.txt || fail "--help failed"
grep -qF -- '--screenshot FILE' help.txt || fail "--help does not list the options"

# Without a display SDL would quietly draw off screen; the program says so instead.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 20 \
  "$exe" --assets "$assets" --data-dir "$work/data" >out.txt 2>err.txt || status=$?
[ "$status" -ne 0 ] || fail "a windowed run without a display succeeded"
grep -qF -- '--headless' err.txt || fail "no hint to use --headless: $(cat err.txt)"
echo "PASS"
