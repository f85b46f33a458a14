#!/usr/bin/env bash
# Takes the two screenshots that the AppStream metadata lists (the main menu and level 1 in
# play) with the game's own --screenshot, into packaging/screenshots/. Run it again whenever
# those screens change; publish the files at the addresses in io.marvane.Marvane.metainfo.xml.
# Usage: packaging/make-screenshots.sh [path/to/marvane]   (default: the default build's)
set -euo pipefail
cd "$(dirname "$0")"
game=$(realpath "${1:-../build/src/app/marvane}")
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
# No display: a real OpenGL context without X (Mesa's software renderer).
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then export SDL_VIDEODRIVER=offscreen; fi
export SDL_AUDIODRIVER=dummy
# A fresh player, no test adverts over the picture, the same choices every time.
shot() {
  local file=$1; shift
  "$game" --data-dir "$data" --ads none --seed 1 --screenshot "screenshots/$file" "$@" > /dev/null
  echo "screenshots/$file"
}
# A fresh player's menu opens the daily calendar over it; close it with the back key, as a player would.
printf '4.0 key down Escape\n4.1 key up Escape\n' > "$data/close-calendar.txt"
shot menu.png --seconds 10 --script "$data/close-calendar.txt"
shot level1.png --level 1 --autopilot --seconds 4
