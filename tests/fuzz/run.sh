#!/usr/bin/env bash
# Builds the fuzz targets with clang (ASan + UBSan + libFuzzer) and runs each for a while on
# its seed corpus. Usage: tests/fuzz/run.sh [SECONDS_PER_TARGET] [TARGET...]
#   SECONDS_PER_TARGET  default 30 (CI's smoke run); e.g. 3600 for a long run
#   TARGET              catalogue, language, records, blinks, png, picture_art, input_script,
#                       import
#                       (default: every target in tests/fuzz/targets)
# Environment: PIMORA_FUZZ_BUILD (build folder, default build-fuzz), PIMORA_JOBS (targets run
# at once and build jobs; default the number of cores), PIMORA_FUZZ_OUT (where crashes and new
# corpus units go; default a fresh temporary folder, kept when something is found).
# Exits 1 when a target crashes, leaks, times out or runs out of memory, naming the input.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
SECONDS_PER_TARGET="${1:-30}"
shift || true
BUILD="${PIMORA_FUZZ_BUILD:-$ROOT/build-fuzz}"
JOBS="${PIMORA_JOBS:-$(nproc 2>/dev/null || echo 2)}"
OUT="${PIMORA_FUZZ_OUT:-$(mktemp -d -t pimora-fuzz.XXXXXX)}"
mkdir -p "$OUT"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in "$ROOT"/tests/fuzz/targets/fuzz_*.cpp; do
    name="$(basename "$source" .cpp)"
    targets+=("${name#fuzz_}")
  done
fi

# Seeds beyond the small corpus kept in tests/fuzz/corpus: the real package and saved files.
extra_seeds() {
  case "$1" in
    catalogue) echo "$ROOT/assets/data" "$ROOT/tests/fixtures/content" ;;
    language) echo "$ROOT/assets/languages" "$ROOT/tests/fixtures/languages" ;;
    picture_art) echo "$ROOT/tests/fixtures/art" ;;
    png) echo "$ROOT/tests/fixtures/savedwork" ;;
    blinks) echo "$ROOT/tests/fixtures/blinks" ;;
    import) echo "$ROOT/tests/fixtures/import" ;;
  esac
}

command -v clang++ >/dev/null || { echo "fuzz: clang++ is missing (scripts/install-deps installs it)" >&2; exit 1; }
echo "fuzz: building ${#targets[@]} targets in $BUILD"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPIMORA_FUZZ=ON \
  -DPIMORA_BUILD_BENCH=OFF -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
  "${launcher[@]}" >"$OUT/configure.log" 2>&1 || { cat "$OUT/configure.log" >&2; exit 1; }
cmake --build "$BUILD" -j "$JOBS" --target fuzz >"$OUT/build.log" 2>&1 ||
  { tail -n 60 "$OUT/build.log" >&2; echo "fuzz: build failed (log in $OUT/build.log)" >&2; exit 1; }

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:symbolize=1"
export LSAN_OPTIONS="suppressions=$ROOT/tests/support/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy

run_target() {
  local name="$1" exe="$BUILD/tests/fuzz/fuzz_$1" work="$OUT/$1" seeds
  [ -x "$exe" ] || { echo "fuzz: no target named $name" >"$OUT/$name.log"; return 1; }
  mkdir -p "$work/corpus" "$work/crashes"
  # shellcheck disable=SC2046
  seeds=("$ROOT/tests/fuzz/corpus/$name" $(extra_seeds "$name"))
  # Stderr of the target (its own warnings about damaged input) is closed; libFuzzer's report
  # still reaches the log.
  "$exe" -max_total_time="$SECONDS_PER_TARGET" -timeout=20 -rss_limit_mb=2048 \
    -close_fd_mask=2 -print_final_stats=1 -artifact_prefix="$work/crashes/" \
    "$work/corpus" "${seeds[@]}" >"$OUT/$name.log" 2>&1
}

pids=()
names=()
failed=0
for name in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$JOBS" ]; do sleep 0.5; done
  run_target "$name" &
  pids+=($!)
  names+=("$name")
done
for i in "${!pids[@]}"; do
  name="${names[$i]}"
  if wait "${pids[$i]}"; then
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$OUT/$name.log" | tail -n1)"
    echo "fuzz: $name: ${runs:-?} runs in ${SECONDS_PER_TARGET} s, no fault"
  else
    failed=1
    echo "fuzz: $name FAILED; the log follows, inputs are in $OUT/$name/crashes" >&2
    tail -n 80 "$OUT/$name.log" >&2
  fi
done
if [ "$failed" -ne 0 ]; then
  echo "fuzz: a target failed: reproduce with $BUILD/tests/fuzz/fuzz_NAME INPUT (kept in $OUT)" >&2
  exit 1
fi
[ -n "${PIMORA_FUZZ_OUT:-}" ] || rm -rf "$OUT"
echo "fuzz: all ${#targets[@]} targets ran clean"
