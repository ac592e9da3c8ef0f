#!/usr/bin/env bash
# The committed picture art is what tools/make-pictures makes: a picture edited by hand, or a
# generator change whose output was not committed, fails here.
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
python3 "$root/tools/make-pictures/make-pictures.py" --out "$work" >/dev/null
made="$(ls "$work" | sort)"
shipped="$(ls "$assets/art/pictures" | sort)"
[ "$made" = "$shipped" ] || {
  echo "FAIL: the generator makes a different set of files:" >&2
  diff <(echo "$made") <(echo "$shipped") >&2 || true
  exit 1
}
for file in $made; do
  cmp -s "$work/$file" "$assets/art/pictures/$file" ||
    { echo "FAIL: $file differs from the generator's output; run tools/make-pictures/make-pictures.py" >&2; exit 1; }
done
echo "PASS: $(echo "$made" | wc -l) pictures match the generator"
