#!/usr/bin/env bash
# A folder where a file of the package should be (the build settings, an art file of the
# library or of a picture, a sound) stops the start with the same clear message and status 1
# as a missing catalogue, never an abort.
# Usage: package_file_is_a_folder.sh PIMORA_EXE ASSETS_DIR
set -euo pipefail
source "$(dirname "$0")/lib/common.bash"
e2e_begin "$@"

exit_status_is_one() {
  local status=0
  "$exe" --headless --assets pkg --data-dir "$work/data" --seconds 1 >/dev/null 2>&1 || status=$?
  [ "$status" -eq 1 ] || fail "$1: exit status $status, not 1"
}

for file in config.json art/ui/BackBtn.svg art/pictures/Sun01.svg sounds/ClickSnd.ogg; do
  [ -e "$assets/$file" ] || { echo "skip: $file is not in the package"; continue; }
  name="$(echo "$file" | tr '/.' '__')"
  expect_startup_failure "$name" a_folder "$file" \
    "Pimora could not start: the package file $file is missing or damaged." exit_status_is_one
done
echo "PASS"
