#!/usr/bin/env bash
# Kills the app at random moments of a picture's save and checks that every file decodes, the
# store is whole and the reopened picture's palette agrees with its images.
# Usage: crash_during_save.sh PIMORA_EXE ASSETS_DIR [KILLS]
#   KILLS defaults to $PIMORA_CRASH_KILLS, else 20; the long form is 200. Extra arguments after
#   KILLS (--seed N, --jobs N) go to crash_during_save.py.
set -euo pipefail
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
exec python3 "$(dirname "$0")/crash_during_save.py" "$@"
