#!/usr/bin/env bash
# A language file that is missing or damaged stops start-up before the catalogue is read, with
# a clear message on screen and on standard error and a failing exit status, instead of an
# empty background for ever.
# Usage: broken_strings.sh PIMORA_EXE ASSETS_DIR
set -euo pipefail
source "$(dirname "$0")/lib/common.bash"
e2e_begin "$@"

message='Pimora could not start: the language file (languages/en.xml) is missing or damaged.'

# The log says what is wrong, and the catalogue is never read after the strings failed.
strings_failure_logged() {
  grep -qF 'LanguageManager: the language file' "$2" ||
    fail "$1: the log does not say what is wrong: $(cat "$2")"
  ! grep -qF 'ContentManager' "$2" || fail "$1: the catalogue was read: $(cat "$2")"
}
expect_broken() {
  expect_startup_failure "$1" "$2" languages/en.xml "$message" strings_failure_logged
}

remove_folder() { rm -rf "$(dirname "$1")"; }
no_strings() { printf '<?xml version="1.0"?>\n<content><string id="all">ALL</string></content>\n' >"$1"; }

expect_broken missing remove
expect_broken no_languages_folder remove_folder
expect_broken a_folder a_folder
expect_broken truncated truncate_half
expect_broken empty empty
expect_broken no_strings no_strings
expect_broken garbage garbage
echo "PASS"
