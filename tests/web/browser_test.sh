#!/usr/bin/env bash
# The web page in a real browser: serves build-web/site/ on 127.0.0.1 at a free port, starts headless
# chromium on a fresh profile and runs tests/web/browser_test.mjs against it over the DevTools
# protocol. Stops the server and the browser by their process ids however it ends.
#   tests/web/browser_test.sh [SITE_DIR] [SCREENSHOT_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
site=${1:-$here/../../build-web/site}
shots=${2:-$here/../../build-web}
work=$(mktemp -d)
server_pid="" browser_pid=""
# The run's own status is kept: a stopped process's status (143) is not the test's.
stop() {
  local status=$?
  if [ -n "$browser_pid" ]; then kill "$browser_pid" 2>/dev/null || true; wait "$browser_pid" 2>/dev/null || true; fi
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  rm -rf "$work"
  exit "$status"
}
trap stop EXIT
trap 'exit 143' INT TERM

# Waits up to 30 s for a line matching $2 in file $1 and prints the match.
wait_for() {
  for _ in $(seq 300); do
    if grep -o "$2" "$1" 2>/dev/null | head -1 | grep .; then return 0; fi
    sleep 0.1
  done
  echo "browser test: timed out waiting for $2 in $1" >&2
  cat "$1" >&2
  return 1
}

node "$here/../../tools/web/serve.mjs" "$site" > "$work/server.log" 2>&1 &
server_pid=$!
url=$(wait_for "$work/server.log" 'http://127\.0\.0\.1:[0-9]*/')

# WebGL2 on the CPU: headless chromium draws with SwiftShader through ANGLE. Chromium's sandbox
# refuses to start as root only; nothing here reaches the network, so its background services stay off.
sandbox=()
[ "$(id -u)" -eq 0 ] && sandbox=(--no-sandbox)
chromium --headless=new --use-angle=swiftshader --enable-unsafe-swiftshader "${sandbox[@]}" \
  --no-first-run --no-default-browser-check --disable-gpu-sandbox --mute-audio \
  --disable-background-networking --disable-component-update --disable-sync --disable-quic \
  --remote-debugging-address=127.0.0.1 --remote-debugging-port=0 --user-data-dir="$work/profile" \
  about:blank > "$work/browser.log" 2>&1 &
browser_pid=$!
devtools=$(wait_for "$work/browser.log" 'ws://127\.0\.0\.1:[0-9]*/devtools/browser/[-0-9a-f]*')

# One bound on the whole run, so a page that never answers fails the test instead of holding CI.
timeout 600 node --experimental-websocket --no-warnings "$here/browser_test.mjs" "$devtools" "$url" "$shots"
