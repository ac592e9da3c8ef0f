# Shared by the real-window tests: sourced, never run on its own.
# Usage, at the top of a test:
#   if [ "${PIMORA_INSIDE_XVFB:-}" != 1 ]; then
#     source "$(dirname "$0")/lib/display.bash"
#     run_with_own_display 1080x1920x24 bash "$0" "$@"
#   fi
#
# Each test starts an X server of its own: Xvfb picks a free display number itself and
# reports it on a pipe (-displayfd), so tests started at the same moment never race for one.
# A server that fails to start is tried once more; a second failure prints the server's own
# error and fails the test.

# run_with_own_display SCREEN COMMAND...: starts Xvfb with one screen of SCREEN (WxHxDEPTH),
# runs COMMAND with DISPLAY set to it and PIMORA_INSIDE_XVFB=1, stops the server and exits
# with COMMAND's status. Without Xvfb the test is skipped (status 0, "SKIPPED" printed).
run_with_own_display() {
  local screen="$1" attempt number fifo log server status
  shift
  if ! command -v Xvfb >/dev/null 2>&1; then
    echo "SKIPPED: Xvfb is not installed"
    exit 0
  fi
  log="$(mktemp -t pimora-xvfb.XXXXXX.log)"
  for attempt in 1 2; do
    fifo="$(mktemp -u -t pimora-xvfb.XXXXXX.fifo)"
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$fifo" 2>"$log" &
    server=$!
    number=""
    read -r -t 20 number <"$fifo" || true
    rm -f "$fifo"
    if [ -n "$number" ] && kill -0 "$server" 2>/dev/null; then
      status=0
      DISPLAY=":$number" PIMORA_INSIDE_XVFB=1 "$@" || status=$?
      kill -TERM "$server" 2>/dev/null || true
      wait "$server" 2>/dev/null || true
      rm -f "$log"
      exit "$status"
    fi
    kill -KILL "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
    [ "$attempt" = 2 ] || { echo "display: Xvfb did not start; trying once more" >&2; sleep 1; }
  done
  echo "FAIL: Xvfb did not start (twice); its error:" >&2
  sed 's/^/  Xvfb: /' "$log" >&2
  rm -f "$log"
  exit 1
}
