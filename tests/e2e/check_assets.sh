#!/usr/bin/env bash
# The asset checker passes the shipped package, and fails a broken copy with a message naming the
# picture and the problem; the contact sheet draws every picture with its regions coloured.
# Usage: check_assets.sh PIMORA_EXE ASSETS_DIR
set -euo pipefail
source "$(dirname "$0")/lib/common.bash"
e2e_begin "$@"

# The shipped package is clean and the checker reads nothing outside it.
status=0
HOME="$work/home" XDG_DATA_HOME="$work/xdg" "$exe" --check-assets --assets "$assets" >out.txt 2>err.txt ||
  status=$?
[ "$status" -eq 0 ] || fail "the shipped assets fail the check ($status): $(cat out.txt err.txt)"
grep -q '^checked [0-9]* pictures in .*: all well' out.txt || fail "no summary: $(cat out.txt)"
count="$(sed -n 's/^checked \([0-9]*\) pictures.*/\1/p' out.txt)"
[ "$count" -ge 16 ] || fail "only $count pictures"
[ ! -e "$work/home" ] && [ ! -e "$work/xdg" ] || fail "the checker created a storage directory"
echo "ok: shipped assets ($count pictures)"

# Every picture is listed with its tags and smallest piece.
grep -q '^picture: Cat03 \[all,animals,cartoon,popular\] smallest piece [0-9]* x [0-9]* px in region' out.txt ||
  fail "no piece line for Cat03: $(grep Cat03 out.txt)"
[ "$(grep -c '^picture: ' out.txt)" -eq "$count" ] || fail "not every picture has a piece line"

# Copies the package into its own folder, lets "$2" break it, checks the art of picture "$3" only
# (the catalogue and strings are always checked whole) and expects a failing check whose report
# has an error line holding every later argument. Cases run side by side.
expect_problem() {
  local name="$1" breaker="$2" picture="$3" status=0 dir
  shift 3
  dir="case$((++cases))"
  mkdir "$dir" && cp -r "$assets" "$dir/pkg"
  (
    cd "$dir"
    "$breaker"
    "$exe" --check-assets --assets pkg --picture "$picture" >out.txt 2>err.txt || status=$?
    [ "$status" -eq 1 ] || fail "$name: exit status $status, wanted 1: $(cat out.txt)"
    for needle in "$@"; do
      grep -F -- "$needle" out.txt | grep -q '^error: ' ||
        fail "$name: no error line with '$needle': $(cat out.txt)"
    done
    grep -q 'problem' out.txt || fail "$name: no summary of problems"
    echo "ok: $name"
  ) &
  pids+=($!)
}
cases=0
pids=()

art=pkg/art/pictures
catalogue=pkg/data/content.xml
strings=pkg/languages/en.xml

# Breakers, run inside a case's folder: a region's shape is the line after its data-name line.
missing_art() { rm "$art/Cat03.svg"; }
garbage_art() { printf '<svg><g id="root"><g' >"$art/Fish05.svg"; }
no_content() {
  printf '<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect width="9" height="9"/></svg>\n' \
    >"$art/Owl20.svg"
}
region_without_shape() { sed -i '/data-name="nose"/{n;d}' "$art/Cat03.svg"; }
empty_mask() {
  sed -i '/data-name="stem"/{n;s|.*|        <rect width="40" height="40" fill="#8d5a3b" opacity="0"/>|}' \
    "$art/Apple04.svg"
}
palette_short() {
  python3 - "$catalogue" <<'EOF'
import re, sys
path = sys.argv[1]
text = open(path).read()
start = text.index('<content name="Tulip02"')
end = text.index('</palette>', start)
block = text[start:end]
last = block.rindex('<color')
open(path, 'w').write(text[:start] + block[:last] + text[end:])
EOF
}
too_tall() { sed -i 's|<rect x="0" y="0" width="680" height="680" fill="#fdfdfd"/>|<rect x="0" y="0" width="680" height="1400" fill="#fdfdfd"/>|' "$art/Sun01.svg"; }
drawn_above_origin() {
  sed -i '/data-name="cheeks"/{n;s|<path d="M|<path d="M-40,-40 h20 v20 h-20 Z M|}' "$art/Sun01.svg"
}
tag_without_string() { sed -i '/<string id="pixel">/d' "$strings"; }
used_string_missing() { sed -i '/<string id="saving">/d' "$strings"; }
unknown_tag() { sed -i 's|tag="all,people,cartoon"|tag="all,people,cartoons"|' "$catalogue"; }
unsafe_name() {
  sed -i 's|<content name="Sun01" className="ContentSun01"|<content name="../Sun01" className="ContentSun01"|' \
    "$catalogue"
}
bad_class_name() { sed -i 's|className="ContentHouse08"|className="House08"|' "$catalogue"; }
bad_colour() { sed -i 's|<color><!\[CDATA\[0x5a4a6e\]\]></color>|<color><![CDATA[0x5a4a6]]></color>|' "$catalogue"; }
empty_tag() {
  sed -i 's|<tag name="patterns"/>|<tag name="patterns"/><tag name="robots"/>|' "$catalogue"
  sed -i 's|<string id="patterns">|<string id="robots"><![CDATA[ROBOTS]]></string><string id="patterns">|' "$strings"
}
# Without its "patterns" tag the mandala is held to the young children's piece size.
pattern_for_young_children() { sed -i 's|tag="all,patterns,popular"|tag="all,popular"|' "$catalogue"; }

expect_problem "missing art" missing_art Cat03 "Cat03:" "art file" "is missing"
expect_problem "unparseable art" garbage_art Fish05 "Fish05:" "cannot be parsed"
expect_problem "art without content" no_content Owl20 "Owl20:" "no root group"
expect_problem "region without a shape" region_without_shape Cat03 'Cat03: region 5 ("nose") has no shape'
expect_problem "region with an empty mask" empty_mask Apple04 'Apple04: region 3 ("stem") has an empty mask'
expect_problem "palette size" palette_short Tulip02 "Tulip02: the palette has 6 colours" "needs 7"
expect_problem "content too tall" too_tall Sun01 "Sun01: the content is 1400 px tall"
expect_problem "shape above its origin" drawn_above_origin Sun01 'Sun01: region 3 ("cheeks") draws left of or above'
expect_problem "tag without a string" tag_without_string Sun01 'the tag "pixel" has no string'
expect_problem "string the app uses" used_string_missing Sun01 'the string "saving" that the app uses is missing'
expect_problem "tag not in the list" unknown_tag Sun01 'Girl10: the tag "cartoons" is not in the tag list'
expect_problem "unsafe name" unsafe_name Sun01 '../Sun01: the name "../Sun01" is not safe'
expect_problem "class name" bad_class_name Sun01 'House08: the className "House08" should be "ContentHouse08"'
expect_problem "unreadable colour" bad_colour Sun01 'Butterfly06: palette colour 5: "0x5a4a6" is not a colour'
expect_problem "tag with no picture" empty_tag Sun01 'the tag "robots" of the gallery'"'"'s strip lists 0 pictures' "at least 4"
expect_problem "pieces too small" pattern_for_young_children Mandala15 'Mandala15: region' "under 30 x 30 px" \
  "for young children need pieces of at least 30 x 30"
for pid in "${pids[@]}"; do
  wait "$pid" || fail "a broken copy was not reported as expected (see above)"
done

# Nothing is checked when the package is missing.
status=0
"$exe" --check-assets --assets "$work/nothing" >out.txt 2>err.txt || status=$?
[ "$status" -eq 2 ] || fail "a missing package gave status $status"
grep -q 'does not exist' err.txt || fail "no message for a missing package: $(cat err.txt)"

# The contact sheet: one cell per picture, the regions in their first colours (two pictures; the
# whole library takes a while to draw).
"$exe" --contact-sheet sheet.png --picture Sun01 --picture Cat03 --assets "$assets" >out.txt 2>err.txt ||
  fail "the contact sheet failed: $(cat err.txt)"
[ -s sheet.png ] || fail "no contact sheet"
size="$(identify -format '%wx%h' sheet.png)"
echo "note: the sheet is $size"
# Sun01's disc (0xf9d648) and Cat03's cushion (0xa58be0) are filled flat.
for colour in '#F9D648' '#A58BE0'; do
  share="$(convert sheet.png -fill black +opaque "$colour" -fill white -opaque "$colour" \
    -format '%[fx:mean]' info:)"
  awk -v f="$share" 'BEGIN { exit !(f > 0.0008) }' || fail "colour $colour hardly drawn ($share)"
done
"$exe" --contact-sheet one.png --picture Cat03 --assets "$assets" 2>err.txt ||
  fail "one picture: $(cat err.txt)"
[ "$(identify -format '%w' one.png)" = "740" ] || fail "one picture is not drawn at design width"
# The swatch sheet: a row per picture, each colour's glitter in its shades; Sun01's first colour
# glitters in its yellows, not flat.
"$exe" --contact-sheet swatches.png --swatches --picture Sun01 --assets "$assets" 2>err.txt ||
  fail "the swatch sheet: $(cat err.txt)"
shades="$(convert swatches.png -crop 48x48+200+10 +repage -unique-colors -format '%w' info:)"
[ "$shades" -ge 4 ] || fail "Sun01's first swatch has only $shades colours"
echo "PASS"
