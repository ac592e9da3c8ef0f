#!/usr/bin/env bash
# A language file that is missing or damaged stops start-up before the catalogue is read, with
# a clear message on screen and on standard error and a failing exit status, instead of an
# empty background for ever.
# Usage: broken_strings.sh PIMORA_EXE ASSETS_DIR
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

message='Pimora could not start: the language file (languages/en.xml) is missing or damaged.'

# Share of the frame's pixels that differ from the plain base background.
not_background() {
  convert "$1" -fuzz 1% -fill black -opaque '#1E2C31' -fill white +opaque black \
    -format '%[fx:mean]' info:
}

# Copies the package, lets "$2" break its language file, runs two seconds headless and checks
# that the run fails, says why, never reads the catalogue and shows the message mid-screen
# over the bare background (no home screen).
expect_broken() {
  local name="$1" breaker="$2" status=0 lit other
  rm -rf pkg && cp -r "$assets" pkg
  "$breaker" pkg/languages/en.xml
  "$exe" --headless --assets pkg --data-dir "$work/data" --seconds 2 --screenshot "$name.png" \
    >out.txt 2>err.txt || status=$?
  [ "$status" -ne 0 ] || fail "$name: the run exited with 0"
  grep -qF -- "$message" err.txt || fail "$name: no clear message on stderr: $(cat err.txt)"
  grep -qF 'LanguageManager: the language file' err.txt ||
    fail "$name: the log does not say what is wrong: $(cat err.txt)"
  ! grep -qF 'ContentManager' err.txt || fail "$name: the catalogue was read: $(cat err.txt)"
  [ -s "$name.png" ] || fail "$name: no screenshot"
  lit="$(convert "$name.png" -crop 600x240+60+520 +repage -fx 'g>0.5' -format '%[fx:mean]' info:)"
  awk -v f="$lit" 'BEGIN { exit !(f > 0.005) }' || fail "$name: no message drawn mid-screen ($lit)"
  other="$(not_background "$name.png")"
  awk -v f="$other" 'BEGIN { exit !(f < 0.1) }' || fail "$name: more than the message shows ($other)"
  echo "ok: $name (status $status)"
}

remove() { rm -f "$1"; }
remove_folder() { rm -rf "$(dirname "$1")"; }
a_folder() { rm -f "$1" && mkdir "$1"; }
truncate_half() { head -c "$(($(wc -c <"$1") / 2))" "$1" >"$1.cut" && mv "$1.cut" "$1"; }
empty() { : >"$1"; }
no_strings() { printf '<?xml version="1.0"?>\n<content><string id="all">ALL</string></content>\n' >"$1"; }
garbage() { printf '\x00\x01not xml at all\xff' >"$1"; }

expect_broken missing remove
expect_broken no_languages_folder remove_folder
expect_broken a_folder a_folder
expect_broken truncated truncate_half
expect_broken empty empty
expect_broken no_strings no_strings
expect_broken garbage garbage
echo "PASS"
