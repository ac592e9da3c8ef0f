#!/usr/bin/env bash
# Runs the sound maker into a scratch folder and checks that it writes, byte for byte, the
# sounds committed in the app package, so the package never drifts from its recipes.
# Usage: check-assets.sh MAKE_SOUNDS_EXE SOUNDS_DIR
set -euo pipefail
exe="$1"
committed="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$exe" "$work" >"$work/report.txt" || {
  cat "$work/report.txt"
  echo "FAIL: the sound maker reported a bad sound" >&2
  exit 1
}
status=0
for file in MusicSnd.ogg ClickSnd.ogg SandSnd.ogg Explosion1.ogg; do
  if ! cmp -s "$work/$file" "$committed/$file"; then
    echo "FAIL: $file differs from $committed/$file; run tools/make-sounds/make-sounds.sh" >&2
    status=1
  fi
done
cat "$work/report.txt"
[ "$status" -eq 0 ] && echo "PASS"
exit "$status"
