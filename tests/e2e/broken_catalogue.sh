#!/usr/bin/env bash
# A catalogue that is missing or damaged stops start-up with a clear message on screen and on
# standard error and a failing exit status, instead of an empty background for ever; a picture
# entry whose name would leave its folder is skipped with a log line and the rest starts.
# Usage: broken_catalogue.sh PIMORA_EXE ASSETS_DIR
set -euo pipefail
source "$(dirname "$0")/lib/common.bash"
e2e_begin "$@"

message='Pimora could not start: the picture catalogue (data/content.xml) is missing or damaged.'
expect_broken() { expect_startup_failure "$1" "$2" data/content.xml "$message"; }

wrong_root() { printf '<content><strings/></content>\n' >"$1"; }
no_contents() { printf '<?xml version="1.0"?>\n' >"$1"; }

expect_broken missing remove
expect_broken truncated truncate_half
expect_broken empty empty
expect_broken wrong_root wrong_root
expect_broken garbage garbage
expect_broken a_folder a_folder
expect_broken only_a_declaration no_contents

# An entry with an unsafe name is skipped; the others load and the app starts.
rm -rf pkg && cp -r "$assets" pkg
sed -i 's|<content name="Sun01" className="ContentSun01"|<content name="../../Sun01" className="ContentSun01"|' \
  pkg/data/content.xml
grep -qF 'name="../../Sun01"' pkg/data/content.xml || fail "could not plant the unsafe name"
status=0
"$exe" --headless --assets pkg --data-dir "$work/data" --seconds 2 >out.txt 2>err.txt || status=$?
[ "$status" -eq 0 ] || fail "a catalogue with one unsafe entry failed the run: $(cat err.txt)"
grep -qF 'unsafe name "../../Sun01"' err.txt || fail "no log line about the unsafe name: $(cat err.txt)"
! grep -qF 'could not start' err.txt || fail "start-up failed: $(cat err.txt)"
[ ! -e "$work/Sun01" ] && [ ! -e "$work/data/../../Sun01" ] || fail "something was written outside"
echo "PASS"
