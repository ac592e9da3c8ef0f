#!/usr/bin/env bash
# Installs the built program into a scratch prefix and checks every installed file (the
# desktop entry and the AppStream metadata through their validators, the icons' sizes, the
# manual page against --help), starts the installed program headless without --assets, then
# builds the Debian package from the same build folder and checks its control data (the
# library dependencies found by dpkg-shlibdeps, the typefaces) and that the program unpacked
# from it runs on its own package. Nothing is rebuilt: both steps take what is built.
# Usage: install_and_package.sh PIMORA_EXE ASSETS_DIR
set -euo pipefail
source "$(dirname "$0")/lib/common.bash"
e2e_begin "$@"

build="$(dirname "$exe")"
source_root="$(dirname "$assets")"
id=pl.kestrune.pimora
for tool in desktop-file-validate appstreamcli cpack dpkg-deb dpkg-shlibdeps identify; do
  command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing (scripts/install-deps installs it)"
done

# Starts a program headless with no --assets and its storage under XDG_DATA_HOME; checks that
# it read its package from the expected place and drew the gallery.
run_without_assets() {
  local program="$1" package="$2" name="$3" status=0 shown
  XDG_DATA_HOME="$work/xdg-$name" "$program" --headless --seconds 1 --screenshot "$name.png" \
    >"$name.out" 2>"$name.err" || status=$?
  [ "$status" -eq 0 ] || fail "$name: the run exited with $status: $(cat "$name.err")"
  grep -qF "from $package/languages/en.xml" "$name.err" ||
    fail "$name: the strings were not read from $package: $(cat "$name.err")"
  [ -f "$work/xdg-$name/pimora/pl.kestrune.pimora.storage" ] ||
    fail "$name: no store in the default storage directory"
  shown="$(not_background "$name.png")"
  awk -v f="$shown" 'BEGIN { exit !(f > 0.3) }' || fail "$name: the gallery is not shown ($shown)"
}

# --- cmake --install into a scratch prefix ---
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >install.log 2>&1 ||
  fail "cmake --install failed: $(cat install.log)"
share="$prefix/share"

[ -x "$prefix/bin/pimora" ] || fail "no bin/pimora"
version="$("$prefix/bin/pimora" --version)"
[[ "$version" =~ ^pimora\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version printed '$version'"
diff -r "$assets" "$share/pimora" >/dev/null || fail "share/pimora is not the app package"

desktop="$share/applications/$id.desktop"
desktop-file-validate "$desktop" >validate.txt 2>&1 || fail "desktop entry: $(cat validate.txt)"
[ ! -s validate.txt ] || fail "desktop entry: $(cat validate.txt)"
grep -qx "Exec=pimora" "$desktop" || fail "the desktop entry does not start pimora"
grep -qx "Icon=$id" "$desktop" || fail "the desktop entry does not name the icon $id"

metainfo="$share/metainfo/$id.metainfo.xml"
appstreamcli validate --no-net --pedantic "$metainfo" >validate.txt 2>&1 ||
  fail "AppStream metadata: $(cat validate.txt)"
for needle in "<id>$id</id>" "<launchable type=\"desktop-id\">$id.desktop</launchable>" \
  '<summary>' '<description>' '<content_rating type="oars-1.1"' "version=\"${version#pimora }\""; do
  grep -qF "$needle" "$metainfo" || fail "AppStream metadata lacks $needle"
done
shots="$(grep -oE '<image[^>]*>[^<]+</image>' "$metainfo" | sed -E 's/.*>([^<]+)<.*/\1/')"
[ "$(wc -l <<<"$shots")" -ge 2 ] || fail "fewer than two screenshots: $shots"
while read -r url; do
  [ -f "$source_root/docs/$(basename "$url")" ] || fail "screenshot $url is not one of docs/"
done <<<"$shots"

[ -f "$share/icons/hicolor/scalable/apps/$id.svg" ] || fail "no scalable icon"
for size in 48 64 128 256 512; do
  png="$share/icons/hicolor/${size}x${size}/apps/$id.png"
  [ -f "$png" ] || fail "no ${size}x${size} icon"
  got="$(identify -format '%wx%h' "$png")"
  [ "$got" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $got"
done

man="$share/man/man1/pimora.1.gz"
[ -f "$man" ] || fail "no manual page"
zcat "$man" >pimora.1
grep -q '^\.TH PIMORA "1"' pimora.1 || fail "the manual page has no title line"
grep -qF "${version#pimora }" pimora.1 || fail "the manual page does not name version $version"
# Every option of --help is in the manual (help2man writes "-" as "\-").
for flag in $("$prefix/bin/pimora" --help | grep -oE '^  --[a-z-]+'); do
  grep -qF -- "${flag//-/\\-}" pimora.1 || fail "the manual page lacks $flag"
done

run_without_assets "$prefix/bin/pimora" "$share/pimora" installed

# --- cpack -G DEB from the same build folder ---
(cd "$build" && cpack -G DEB -B "$work/deb") >cpack.log 2>&1 || fail "cpack failed: $(cat cpack.log)"
debs=("$work"/deb/pimora_*.deb)
[ "${#debs[@]}" -eq 1 ] && [ -f "${debs[0]}" ] || fail "no single pimora_*.deb: ${debs[*]}"
deb="${debs[0]}"
dpkg-deb -I "$deb" >control.txt
field() { sed -n "s/^ $1: //p" control.txt; }
[ "$(field Package)" = pimora ] || fail "package name: $(field Package)"
[ "$(field Version)" = "${version#pimora }" ] || fail "package version $(field Version)"
depends="$(field Depends)"
names="$(tr ',' '\n' <<<"$depends" | sed -E 's/^ *([^ ]+).*/\1/')"
for dep in libc6 libstdc++6 libsdl2-2.0-0 libsdl2-mixer-2.0-0 libcairo2 librsvg2-2 \
  libpango-1.0-0 libpangocairo-1.0-0 libfontconfig1 libsqlite3-0 libpugixml1v5 libpng16-16 \
  fonts-quicksand; do
  grep -qxF "$dep" <<<"$names" || fail "Depends lacks $dep: $depends"
done
grep -qE "\(>= [0-9]" <<<"$depends" || fail "Depends carries no library versions: $depends"
grep -qF "fonts-open-sans" <<<"$(field Recommends)" || fail "fonts-open-sans is not recommended"

dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|' >contents.txt
for path in /usr/bin/pimora /usr/share/pimora/data/content.xml "/usr/share/applications/$id.desktop" \
  "/usr/share/metainfo/$id.metainfo.xml" "/usr/share/icons/hicolor/scalable/apps/$id.svg" \
  "/usr/share/icons/hicolor/512x512/apps/$id.png" /usr/share/man/man1/pimora.1.gz; do
  grep -qxF "$path" contents.txt || fail "the package lacks $path"
done
mkdir root
dpkg-deb -x "$deb" root
run_without_assets "$work/root/usr/bin/pimora" "$work/root/usr/share/pimora" unpacked
echo "PASS ($(basename "$deb"): $depends)"
