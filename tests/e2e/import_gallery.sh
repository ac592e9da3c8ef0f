#!/usr/bin/env bash
# The user's pictures in the gallery, headless:
#   1. a drawing dropped on the gallery is imported and shown first under "my pictures";
#   2. a dropped file that is not a picture says why in a dialog and adds nothing;
#   3. an imported picture with saved work is deleted through its button and the
#      confirmation: its record, art, saved work and store record go; the other stays.
# Usage: import_gallery.sh PIMORA_EXE ASSETS_DIR
set -euo pipefail
source "$(dirname "$0")/lib/common.bash"
fixtures="$(realpath "$(dirname "$0")/../fixtures/import")"
e2e_begin "$@"
data="$work/data"
store="$data/pl.kestrune.pimora.storage"
export SDL_VIDEODRIVER=dummy
record() {
  python3 - "$store" "$1" <<'PY'
import sqlite3, sys
db = sqlite3.connect("file:" + sys.argv[1] + "?mode=ro", uri=True)
row = db.execute("SELECT value FROM entries WHERE key = ?", (sys.argv[2],)).fetchone()
print(row[0] if row else "")
PY
}
listed() { grep -o 'content name="[^"]*"' "$data/my_pictures/content.xml" | cut -d'"' -f2 | tr '\n' ' '; }

# An imported apple with some work saved (the back button at (69, 69) saves it).
"$exe" --import "$fixtures/apple_bw.svg" --assets "$assets" --data-dir "$data" >/dev/null 2>err.txt ||
  fail "the import failed: $(cat err.txt)"
printf '4000 drag 250 600 470 680 1500\n6000 click 69 69\n9000 exit\n' >paint.txt
"$exe" --headless --assets "$assets" --data-dir "$data" --open-picture apple_bw --script paint.txt 2>>err.txt ||
  fail "painting failed: $(tail -3 err.txt)"
[ -f "$data/apple_bw/shape1.png" ] || fail "no saved work for the apple"
[ -n "$(record Contentapple_bw)" ] || fail "no store record for the apple"

# Drops on the gallery, then the delete button of the second thumbnail (the apple, on the
# upper right rim of the right column's first thumbnail) and the dialog's Delete button.
printf 'not a picture' >notes.png
cat >gallery.txt <<EOF
1500 drop $fixtures/milk_bw.svg
2500 screenshot $work/dropped.png
3000 drop $work/notes.png
3600 screenshot $work/refused.png
4000 key escape
5000 click 635 170
5800 screenshot $work/confirm.png
6000 click 360 680
7500 screenshot $work/deleted.png
8000 exit
EOF
"$exe" --headless --assets "$assets" --data-dir "$data" --script gallery.txt 2>>err.txt ||
  fail "the gallery run failed: $(tail -3 err.txt)"
[ "$(listed)" = "milk_bw " ] || fail "the user's pictures are now: $(listed)"
[ -f "$data/my_pictures/milk_bw.svg" ] || fail "the dropped drawing has no art file"
[ ! -e "$data/my_pictures/apple_bw.svg" ] || fail "the deleted picture's art is still there"
[ ! -e "$data/apple_bw" ] || fail "the deleted picture's saved work is still there"
rec="$(record Contentapple_bw)"
[ -z "$rec" ] || [ "$rec" = null ] || fail "the deleted picture's store record is $rec"
[ ! -e "$data/my_pictures/notes.svg" ] || fail "the refused file made a picture"
# The refusal and the confirmation were dialogs: a panel mid-screen over a dimmed gallery.
for shot in refused confirm; do
  lit="$(lit_mid_screen "$shot.png")"
  awk -v f="$lit" 'BEGIN { exit !(f > 0.005) }' || fail "no dialog text on the $shot screenshot ($lit)"
done
echo "PASS"
