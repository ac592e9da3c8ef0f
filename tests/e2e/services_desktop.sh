#!/usr/bin/env bash
# A headless run starts the desktop's device services without showing or opening anything:
# no rating state, no shared pictures, no analytics lines until a screen reports, and a
# malformed game-analytics credential is refused without its value reaching the log.
# Usage: services_desktop.sh PIMORA_EXE ASSETS_DIR
set -euo pipefail
source "$(dirname "$0")/lib/common.bash"
e2e_begin "$@"

status=0
HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_PICTURES_DIR="$work/pictures" \
  PIMORA_GAME_ANALYTICS_KEY="not-a-key-s3cr3tvalue" PIMORA_GAME_ANALYTICS_SECRET="s3cr3tvalue" \
  "$exe" --headless --assets "$assets" --data-dir "$work/data" --seconds 2 \
  >out.txt 2>err.txt || status=$?
[ "$status" -eq 0 ] || fail "the run exited with $status: $(cat err.txt)"
grep -q 'PIMORA_GAME_ANALYTICS_KEY must be 32' err.txt ||
  fail "the malformed credential was not reported: $(cat err.txt)"
! grep -q 's3cr3tvalue' err.txt out.txt || fail "a credential reached the log"
[ ! -e "$work/data/rating.json" ] || fail "the rating state was written without a dialog"
[ ! -e "$work/pictures" ] || fail "something was shared"
if [ -e "$work/data/analytics.jsonl" ]; then
  # Whatever the screens reported is one JSON object a line with an event and its params.
  python3 - "$work/data/analytics.jsonl" <<'PY' || fail "analytics.jsonl is malformed"
import json, sys
for line in open(sys.argv[1]):
    e = json.loads(line)
    assert isinstance(e["event"], str) and isinstance(e["params"], dict) and isinstance(e["time"], int)
PY
fi
echo "PASS"
