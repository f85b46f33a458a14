#!/usr/bin/env bash
# Builds the web page (cmake --preset web: the libraries from Debian's source packages on the first
# run, then the game into build-web/site/) and serves it at http://127.0.0.1:8000/ until Ctrl+C.
#   ./web.sh            build and serve
#   ./web.sh --build    build only
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
cmake --preset web > /dev/null
cmake --build --preset web -j "$(nproc)"
echo "web: the page is in build-web/site/"
[ "${1:-}" = "--build" ] && exit 0
exec node tools/web/serve.mjs build-web/site "${PORT:-8000}"
