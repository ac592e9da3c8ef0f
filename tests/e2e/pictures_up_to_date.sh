#!/usr/bin/env bash
# The committed picture art and the catalogue's picture entries are what tools/make-pictures
# makes: a picture or palette edited by hand, or a generator change whose output was not
# committed, fails here.
# Usage: pictures_up_to_date.sh PIMORA_EXE ASSETS_DIR
set -euo pipefail
assets="$(realpath "$2")"
root="$(dirname "$assets")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
if ! command -v python3 >/dev/null; then
  echo "python3 is not installed: the generated art cannot be compared (nothing checked)"
  exit 0
fi
cp "$assets/data/content.xml" "$work/content.xml"
mkdir "$work/art"
python3 "$root/tools/make-pictures/make-pictures.py" --out "$work/art" --catalogue "$work/content.xml" \
  >/dev/null
cmp -s "$work/content.xml" "$assets/data/content.xml" ||
  { echo "FAIL: the catalogue's picture entries differ from the generator's; run tools/make-pictures/make-pictures.py" >&2
    diff "$work/content.xml" "$assets/data/content.xml" | head -20 >&2; exit 1; }
made="$(ls "$work/art" | sort)"
shipped="$(ls "$assets/art/pictures" | sort)"
[ "$made" = "$shipped" ] || {
  echo "FAIL: the generator makes a different set of files:" >&2
  diff <(echo "$made") <(echo "$shipped") >&2 || true
  exit 1
}
for file in $made; do
  cmp -s "$work/art/$file" "$assets/art/pictures/$file" ||
    { echo "FAIL: $file differs from the generator's output; run tools/make-pictures/make-pictures.py" >&2; exit 1; }
done
echo "PASS: $(echo "$made" | wc -l) pictures match the generator"
