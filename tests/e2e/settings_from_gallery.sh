#!/usr/bin/env bash
# The settings tab of the gallery opens the settings screen; its switches store their keys at
# once, and back returns to the gallery.
# Usage: settings_from_gallery.sh PIMORA_EXE ASSETS_DIR
set -euo pipefail
source "$(dirname "$0")/lib/common.bash"
e2e_begin "$@"
data="$work/data"
store="$data/pl.kestrune.pimora.storage"

# Places at 720 x 1280: the settings tab (the last of four), the vibrations switch (on by
# default) and the hide-finished switch (off by default), the back button.
cat >script.txt <<SCRIPT
2500 click 630 1195
5000 click 605 424
5500 click 605 736
6000 screenshot $work/settings.png
6500 click 84 72
9500 screenshot $work/back.png
10000 exit
SCRIPT
status=0
"$exe" --headless --assets "$assets" --data-dir "$data" --script script.txt >out.txt 2>err.txt ||
  status=$?
[ "$status" -eq 0 ] || fail "the run exited with $status: $(cat err.txt)"

value() {
  python3 - "$store" "$1" <<'PY'
import sqlite3, sys
db = sqlite3.connect("file:" + sys.argv[1] + "?mode=ro", uri=True)
row = db.execute("SELECT value FROM entries WHERE key = ?", (sys.argv[2],)).fetchone()
print(row[0] if row else "")
PY
}
[ "$(value vibrations)" = false ] || fail "the vibrations switch did not store false: $(value vibrations)"
[ "$(value hide_finished)" = true ] || fail "the hide-finished switch did not store true: $(value hide_finished)"
grep -q '"screen_name":"SettingsScreen"' "$data/analytics.jsonl" || fail "the settings screen was not shown"

# Back in the gallery the first thumbnail (a light disc) is where it belongs again.
light="$(convert back.png -crop 100x100+130+200 +repage -colorspace gray -format '%[fx:mean]' info:)"
awk -v f="$light" 'BEGIN { exit !(f > 0.6) }' || fail "the gallery did not come back ($light)"
echo "PASS"
