#!/usr/bin/env bash
# The desktop's rating dialog is a real SDL message box: under Xvfb it maps with its title,
# Return picks the first button ("rate") and Escape the last ("decline").
# Usage: message_box.sh PIMORA_EXE ASSETS_DIR (the services test program sits beside the
# program in tests/).
set -euo pipefail
exe="$1"
tests="$(dirname "$exe")/tests/services_tests"

if [ "${PIMORA_INSIDE_XVFB:-}" != 1 ]; then
  for tool in xdotool xwininfo; do
    command -v "$tool" >/dev/null 2>&1 || { echo "FAIL: $tool is missing" >&2; exit 1; }
  done
  source "$(dirname "$0")/lib/display.bash"
  run_with_own_display 1080x1920x24 bash "$0" "$@"
fi
[ -x "$tests" ] || { echo "FAIL: $tests is missing" >&2; exit 1; }

work="$(mktemp -d)"
run=""
cleanup() {
  if [ -n "$run" ] && kill -0 "$run" 2>/dev/null; then kill -KILL "$run" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  [ -f "$work/run.log" ] && sed 's/^/  test: /' "$work/run.log" >&2
  exit 1
}

for answer in return escape; do
  key=Return
  [ "$answer" = escape ] && key=Escape
  PIMORA_MESSAGE_BOX_TEST="$answer" SDL_VIDEODRIVER=x11 \
    "$tests" --gtest_filter='SdlMessageBoxOnScreen.*' >"$work/run.log" 2>&1 &
  run=$!
  # The box is a bare top-level window (no window manager runs): find it by its title.
  wid=""
  for _ in $(seq 1 100); do
    wid="$(xwininfo -root -tree | sed -n 's/^ *\(0x[0-9a-f]*\) "Rate this game".*/\1/p' | head -n1)"
    [ -n "$wid" ] && break
    kill -0 "$run" 2>/dev/null || fail "the test ended before showing the box"
    sleep 0.2
  done
  [ -n "$wid" ] || fail "no message box titled 'Rate this game' appeared"
  sleep 0.3
  xdotool windowfocus "$wid"
  xdotool key "$key"
  status=0
  timeout 20 tail --pid="$run" -f /dev/null || fail "the box did not close on $key"
  wait "$run" || status=$?
  run=""
  [ "$status" -eq 0 ] || fail "the box did not answer as expected to $key"
  grep -q '\[  PASSED  \] 1 test' "$work/run.log" || fail "the on-screen test did not run"
done
echo "PASS"
