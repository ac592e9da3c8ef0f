#!/usr/bin/env bash
# The app's typeface comes from the installed font packages through fontconfig: with them
# there is no word about fonts; on a machine whose fontconfig knows neither Quicksand nor
# Open Sans the run says so in one warning, naming the fallback, and still draws its text.
# Usage: typefaces_from_fontconfig.sh PIMORA_EXE ASSETS_DIR
set -euo pipefail
source "$(dirname "$0")/lib/common.bash"
e2e_begin "$@"

run() {
  local name="$1" status=0
  "$exe" --headless --assets "$assets" --data-dir "$work/data-$name" --seconds 1 \
    --screenshot "$name.png" >"$name.out" 2>"$name.err" || status=$?
  [ "$status" -eq 0 ] || fail "$name: the run exited with $status: $(cat "$name.err")"
}

fc-list : family | grep -qx "Quicksand" || fail "Quicksand is not installed (fonts-quicksand)"
run installed
! grep -q "fonts:" installed.err || fail "a word about fonts with them installed: $(cat installed.err)"

# Only DejaVu, as on a machine without the two font packages.
dejavu="$(fc-list -f '%{file}\n' 'DejaVu Sans' | head -n1)"
[ -n "$dejavu" ] || fail "no DejaVu Sans to fall back on"
cat >fonts.conf <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <dir>$(dirname "$dejavu")</dir>
  <cachedir>$work/fontcache</cachedir>
</fontconfig>
CONF
FONTCONFIG_FILE="$work/fonts.conf" run missing
[ "$(grep -c "fonts:" missing.err)" -eq 1 ] || fail "not one fonts warning: $(cat missing.err)"
grep -qF 'family "Quicksand" is not installed; using the system'"'"'s sans-serif typeface' missing.err ||
  fail "the warning does not name the fallback: $(cat missing.err)"
# The gallery's tag strip still shows its labels: light text pixels in the top band.
lit="$(convert missing.png -crop 720x60+0+30 +repage -fx 'g>0.5' -format '%[fx:mean]' info:)"
awk -v f="$lit" 'BEGIN { exit !(f > 0.01) }' || fail "no text drawn with the fallback ($lit)"
echo "PASS"
