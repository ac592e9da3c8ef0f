#!/bin/sh
# Builds the sound generator and writes the app's sounds into assets/sounds (or the folder
# given). Needs g++ and libvorbis-dev; the app's own build never runs this.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here/../../assets/sounds}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -O2 -Wall -Wextra -o "$work/make-sounds" \
  "$here/MakeSounds.cpp" "$here/Recipes.cpp" "$here/OggFile.cpp" \
  $(pkg-config --cflags --libs vorbisenc vorbisfile vorbis ogg)
"$work/make-sounds" "$out"
