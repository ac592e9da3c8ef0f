#!/usr/bin/env bash
# A catalogue that is missing or damaged stops start-up with a clear message on screen and on
# standard error and a failing exit status, instead of an empty background for ever; a picture
# entry whose name would leave its folder is skipped with a log line and the rest starts.
# Usage: broken_catalogue.sh PIMORA_EXE ASSETS_DIR
set -euo pipefail
exe="$(realpath "$1")"
assets="$(realpath "$2")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

message='Pimora could not start: the picture catalogue (data/content.xml) is missing or damaged.'

# Copies the package, lets "$1" break its catalogue, runs two seconds headless and checks that
# the run fails, says why and shows the message in the middle of the screen.
expect_broken() {
  local name="$1" breaker="$2" status=0 lit other
  rm -rf pkg && cp -r "$assets" pkg
  "$breaker" pkg/data/content.xml
  "$exe" --headless --assets pkg --data-dir "$work/data" --seconds 2 --screenshot "$name.png" \
    >out.txt 2>err.txt || status=$?
  [ "$status" -ne 0 ] || fail "$name: the run exited with 0"
  grep -qF -- "$message" err.txt || fail "$name: no clear message on stderr: $(cat err.txt)"
  [ -s "$name.png" ] || fail "$name: no screenshot"
  # Share of light (text) pixels in the middle band of the frame.
  lit="$(convert "$name.png" -crop 600x240+60+520 +repage -fx 'g>0.5' -format '%[fx:mean]' info:)"
  awk -v f="$lit" 'BEGIN { exit !(f > 0.005) }' || fail "$name: no message drawn mid-screen ($lit)"
  # Only the message shows over the base background: no home screen came up.
  other="$(convert "$name.png" -fuzz 1% -fill black -opaque '#1E2C31' -fill white +opaque black \
    -format '%[fx:mean]' info:)"
  awk -v f="$other" 'BEGIN { exit !(f < 0.1) }' || fail "$name: more than the message shows ($other)"
  echo "ok: $name (status $status)"
}

remove() { rm -f "$1"; }
truncate_half() { head -c "$(($(wc -c <"$1") / 2))" "$1" >"$1.cut" && mv "$1.cut" "$1"; }
empty() { : >"$1"; }
wrong_root() { printf '<content><strings/></content>\n' >"$1"; }
garbage() { printf '\x00\x01not xml at all\xff' >"$1"; }
a_folder() { rm -f "$1" && mkdir "$1"; }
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
