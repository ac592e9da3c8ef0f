# Shared by the real-window tests that start the app: sourced, never run on its own.
# Usage at the top of a test (after set -euo pipefail):
#   source "$(dirname "$0")/lib/app_window.bash"
#   window_test_begin 1080x1920x24 "xdotool import convert" "$@"
# Outside an X server of its own it checks the tools and runs the script again on one (see
# display.bash). Inside, it sets exe and assets from the arguments, makes the scratch folder
# $work (removed at exit, with the app in $app killed if it still runs) and defines fail.

window_test_begin() {
  local screen="$1" tools="$2" tool
  shift 2
  if [ "${PIMORA_INSIDE_XVFB:-}" != 1 ]; then
    for tool in $tools; do
      command -v "$tool" >/dev/null 2>&1 || { echo "FAIL: $tool is missing" >&2; exit 1; }
    done
    source "$(dirname "${BASH_SOURCE[0]}")/display.bash"
    run_with_own_display "$screen" bash "$0" "$@"
  fi
  exe="$1"
  assets="$2"
  work="$(mktemp -d)"
  app=""
  trap _window_test_cleanup EXIT
}

_window_test_cleanup() {
  if [ -n "$app" ] && kill -0 "$app" 2>/dev/null; then kill -KILL "$app" 2>/dev/null || true; fi
  rm -rf "$work"
}

# Fails the test with a message, showing the app's log when there is one.
fail() {
  echo "FAIL: $*" >&2
  [ -f "$work/app.log" ] && sed 's/^/  app: /' "$work/app.log" >&2
  exit 1
}

# Sends the app in $app SIGTERM (a quit request, as closing the window is) and fails unless
# it exits with status 0 within 10 s.
expect_clean_quit() {
  local status=0
  kill -TERM "$app"
  for _ in $(seq 1 100); do
    kill -0 "$app" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$app" 2>/dev/null && fail "the app did not exit within 10 s of SIGTERM"
  wait "$app" || status=$?
  app=""
  [ "$status" -eq 0 ] || fail "the app exited with status $status"
}
