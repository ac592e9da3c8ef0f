# Shared by the end-to-end scripts: sourced, never run on its own.
# Usage at the top of a script: source "$(dirname "$0")/lib/common.bash"; e2e_begin "$@"

# Sets exe and assets from the script's arguments (PIMORA_EXE ASSETS_DIR), makes a scratch
# folder that is removed on exit, and works inside it.
e2e_begin() {
  exe="$(realpath "$1")"
  assets="$(realpath "$2")"
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
  cd "$work"
}

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Share of a frame's pixels that differ from the plain base background.
not_background() {
  convert "$1" -fuzz 1% -fill black -opaque '#1E2C31' -fill white +opaque black \
    -format '%[fx:mean]' info:
}

# Share of light (text) pixels in the middle band of a 720x1280 frame.
lit_mid_screen() {
  convert "$1" -crop 600x240+60+520 +repage -fx 'g>0.5' -format '%[fx:mean]' info:
}

# Ways to break one file of a package, each given the file's path.
remove() { rm -f "$1"; }
a_folder() { rm -f "$1" && mkdir "$1"; }
truncate_half() { head -c "$(($(wc -c <"$1") / 2))" "$1" >"$1.cut" && mv "$1.cut" "$1"; }
empty() { : >"$1"; }
garbage() { printf '\x00\x01not xml at all\xff' >"$1"; }

# expect_startup_failure NAME BREAKER FILE MESSAGE [CHECK]
# Copies the package to pkg/, lets BREAKER break pkg/FILE, runs two seconds headless and checks
# that the run fails, prints MESSAGE on standard error and shows only that message, mid-screen,
# over the bare background. CHECK, when given, is called with err.txt for further checks.
expect_startup_failure() {
  local name="$1" breaker="$2" file="$3" message="$4" check="${5:-}" status=0 lit other
  rm -rf pkg && cp -r "$assets" pkg
  "$breaker" "pkg/$file"
  "$exe" --headless --assets pkg --data-dir "$work/data" --seconds 2 --screenshot "$name.png" \
    >out.txt 2>err.txt || status=$?
  [ "$status" -ne 0 ] || fail "$name: the run exited with 0"
  grep -qF -- "$message" err.txt || fail "$name: no clear message on stderr: $(cat err.txt)"
  [ -z "$check" ] || "$check" "$name" err.txt
  [ -s "$name.png" ] || fail "$name: no screenshot"
  lit="$(lit_mid_screen "$name.png")"
  awk -v f="$lit" 'BEGIN { exit !(f > 0.005) }' || fail "$name: no message drawn mid-screen ($lit)"
  other="$(not_background "$name.png")"
  awk -v f="$other" 'BEGIN { exit !(f < 0.1) }' || fail "$name: more than the message shows ($other)"
  echo "ok: $name (status $status)"
}
