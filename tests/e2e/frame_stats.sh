#!/usr/bin/env bash
# --frame-stats writes a line per frame (frame number, CPU µs, wall µs, pixels drawn); on an
# idle board the incremental frames draw far fewer pixels than --full-redraw, whose frames
# are all whole, and both runs end on the same picture. An unwritable file fails the run.
# Usage: frame_stats.sh PIMORA_EXE ASSETS_DIR
set -euo pipefail
source "$(dirname "$0")/lib/common.bash"
e2e_begin "$@"
export SDL_VIDEODRIVER=dummy

run() {
  rm -rf data
  "$exe" --headless --size 360x640 --assets "$assets" --data-dir data --seed 3 \
    --open-picture Sun01 --seconds 6 "$@" 2>>err.txt
}
run --frame-stats inc.txt --screenshot inc.png || fail "the incremental run failed: $(tail -3 err.txt)"
run --frame-stats full.txt --screenshot full.png --full-redraw ||
  fail "the full-redraw run failed: $(tail -3 err.txt)"

[ "$(head -1 inc.txt)" = "# frame cpu_us wall_us pixels" ] || fail "no header: $(head -1 inc.txt)"
for f in inc.txt full.txt; do
  # 6 s at 60 frames a second, numbered from 1, four whole numbers a line.
  awk 'NR > 1 { if (NF != 4 || $1 != NR - 1 || $2 < 0 || $3 < 0 || $4 < 0) bad = 1; n++ }
       END { exit (bad || n != 360) }' "$f" || fail "$f is not 360 lines of frame statistics"
done
awk 'NR > 1 && $4 != 360 * 640 { exit 1 }' full.txt || fail "a --full-redraw frame was not whole"
inc="$(awk 'NR > 1 { s += $4 } END { print s }' inc.txt)"
full="$(awk 'NR > 1 { s += $4 } END { print s }' full.txt)"
echo "pixels drawn: incremental $inc, full redraw $full"
[ "$((inc * 2))" -lt "$full" ] || fail "the incremental run drew $inc pixels of $full"
cmp -s inc.png full.png || fail "the two runs end on different frames"

if "$exe" --headless --assets "$assets" --data-dir data --seconds 0.1 \
  --frame-stats no/such/dir/stats.txt 2>err2.txt; then
  fail "an unwritable statistics file did not fail the run"
fi
grep -q "cannot write the frame statistics" err2.txt || fail "no message: $(cat err2.txt)"
echo "PASS"
