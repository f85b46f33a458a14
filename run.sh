#!/usr/bin/env bash
# Installs what is needed, builds Marvane (Release) and runs it: in a window where
# there is a display, otherwise a headless demo where the autopilot plays level 1.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
cmake --preset release > /dev/null
cmake --build --preset release --target marvane
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec ./build-release/src/app/marvane "$@"
else
  echo "run: no display; running the headless demo"
  exec ./build-release/src/app/marvane --headless --level 1 --autopilot "$@"
fi
