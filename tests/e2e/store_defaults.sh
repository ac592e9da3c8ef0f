#!/usr/bin/env bash
# A headless run leaves the settings store in the storage directory holding the ten defaulted
# keys in order; a later run keeps what is stored (the first-run time, a switched-off
# setting); a corrupt store (garbage bytes, or a real store with a damaged page) is moved
# aside whole, reported in one line, and started afresh.
# The store is read with Python's sqlite3 module, or else the sqlite3 program.
# Usage: store_defaults.sh PIMORA_EXE ASSETS_DIR
set -euo pipefail
source "$(dirname "$0")/lib/common.bash"
e2e_begin "$@"
data="$work/data"
store="$data/pl.kestrune.pimora.storage"

if command -v python3 >/dev/null 2>&1 && python3 -c 'import sqlite3' 2>/dev/null; then
  reader=python3
elif command -v sqlite3 >/dev/null 2>&1; then
  reader=sqlite3
else
  fail "neither python3 (with sqlite3) nor the sqlite3 program is installed"
fi

# Prints the store's entries as key=value lines, in the order they were first written.
dump() {
  if [ "$reader" = python3 ]; then
    python3 - "$1" <<'PY'
import sqlite3, sys
db = sqlite3.connect("file:" + sys.argv[1] + "?mode=ro", uri=True)
for key, value in db.execute("SELECT key, value FROM entries ORDER BY id"):
    print(f"{key}={value}")
PY
  else
    sqlite3 -readonly -separator = "$1" "SELECT key, value FROM entries ORDER BY id"
  fi
}

# Stores a JSON text under a key, as the app would.
put() {
  if [ "$reader" = python3 ]; then
    python3 - "$1" "$2" "$3" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("UPDATE entries SET value = ? WHERE key = ?", (sys.argv[3], sys.argv[2]))
db.commit()
PY
  else
    sqlite3 "$1" "UPDATE entries SET value = '$3' WHERE key = '$2'"
  fi
}

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

run() { "$exe" --headless --seconds 1 --assets "$assets" --data-dir "$data" 2>"$work/err.txt"; }

# The keys without the first-run time, which differs from run to run.
expected_defaults='music=true
sounds=true
vibrations=true
autofill_threshold=true
autoswitch_pallete_color=true
layersSwitchChecked=false
paitingMode=1
showRateNo=0
openColoringBooksNo=0'

# First run: the store is made with the defaults.
before=$(now_ms)
run || fail "the first run failed: $(cat "$work/err.txt")"
after=$(now_ms)
[ -f "$store" ] || fail "no store at $store"
[ "$(head -c 15 "$store")" = "SQLite format 3" ] || fail "the store is not an SQLite database"
entries="$(dump "$store")"
[ "$(echo "$entries" | head -n 9)" = "$expected_defaults" ] ||
  fail "the first nine entries are not the defaults in order:"$'\n'"$entries"
[ "$(echo "$entries" | wc -l)" -eq 10 ] || fail "not ten entries:"$'\n'"$entries"
first_run="$(echo "$entries" | sed -n '10s/^time_first_run_time=//p')"
[ -n "$first_run" ] || fail "the tenth entry is not time_first_run_time:"$'\n'"$entries"
first_ms="${first_run%.*}"
[ "$first_ms" -ge "$before" ] && [ "$first_ms" -le "$after" ] ||
  fail "the first-run time $first_run is not the time of the run ($before..$after)"

# Second run: stored values, even a setting switched off, are kept.
put "$store" music false
run || fail "the second run failed: $(cat "$work/err.txt")"
entries="$(dump "$store")"
echo "$entries" | grep -qx 'music=false' || fail "a switched-off setting was reset:"$'\n'"$entries"
echo "$entries" | grep -qx "time_first_run_time=$first_run" ||
  fail "the first-run time changed:"$'\n'"$entries"

# A corrupt store: moved aside whole, one line on standard error, fresh defaults.
rm -f "$store-wal" "$store-shm"
printf 'these bytes are no database\001\002\003' >"$store"
cp "$store" "$work/garbage"
run || fail "the run with a corrupt store failed: $(cat "$work/err.txt")"
cmp -s "$store.broken" "$work/garbage" || fail "the corrupt store was not kept as $store.broken"
[ "$(grep -c 'settings store' "$work/err.txt")" -eq 1 ] ||
  fail "not one line about the store: $(cat "$work/err.txt")"
grep -F 'settings store' "$work/err.txt" | grep -qF "$store.broken" ||
  fail "the message does not say where the file went: $(cat "$work/err.txt")"
entries="$(dump "$store")"
[ "$(echo "$entries" | head -n 9)" = "$expected_defaults" ] ||
  fail "the fresh store does not hold the defaults:"$'\n'"$entries"

# A real store of the app with a damaged page (as a failing disk leaves it): the header is
# whole, so only the check at open finds it. It goes beside the first broken file.
put "$store" music false
rm -f "$store-wal" "$store-shm"
[ "$(wc -c <"$store")" -gt 8192 ] || fail "the store is too small to damage its second page"
head -c 64 /dev/zero | tr '\0' '\245' | dd of="$store" bs=1 seek=4096 conv=notrunc status=none
cp "$store" "$work/damaged"
run || fail "the run with a damaged store failed: $(cat "$work/err.txt")"
cmp -s "$store.broken-2" "$work/damaged" || fail "the damaged store was not kept as $store.broken-2"
cmp -s "$store.broken" "$work/garbage" || fail "the first broken store was not kept"
[ "$(grep -c 'settings store' "$work/err.txt")" -eq 1 ] ||
  fail "not one line about the damaged store: $(cat "$work/err.txt")"
entries="$(dump "$store")"
[ "$(echo "$entries" | head -n 9)" = "$expected_defaults" ] ||
  fail "the store after the damaged one does not hold the defaults:"$'\n'"$entries"
[ "$(echo "$entries" | wc -l)" -eq 10 ] || fail "not ten entries:"$'\n'"$entries"
echo "PASS"
