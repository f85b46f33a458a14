#!/usr/bin/env bash
# Installs what is needed, builds Marvane and runs every test under ctest and the monkey:
# once in a normal build and once with AddressSanitizer and UndefinedBehaviorSanitizer; then
# builds the web page and plays it in headless chromium.
# The long monkey run has its own label: ctest --preset long (or asan-long).
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh

jobs=$(nproc)
export MESA_SHADER_CACHE_DISABLE=true
export SDL_AUDIODRIVER=dummy
export LSAN_OPTIONS="suppressions=$PWD/cmake/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# The monkey: the whole game from start-up under 100,000 random player actions, three
# seeds at once; any broken rule prints its seed, frame and rule and fails the run.
monkey() {
  local program=$1 pids=() dirs=() seed dir
  for seed in 1 2 3; do
    dir=$(mktemp -d)
    dirs+=("$dir")
    "$program" --data-dir "$dir" --monkey 100000 --seed "$seed" > "$dir/summary.json" &
    pids+=($!)
  done
  # A failed run stops the script and leaves its data directory (log, store) to look at.
  for pid in "${pids[@]}"; do wait "$pid"; done
  rm -rf "${dirs[@]}"
}

echo "== build (RelWithDebInfo)"
cmake --preset default > /dev/null
cmake --build --preset default -j "$jobs"
echo "== tests"
ctest --preset default -j "$jobs"
echo "== monkey"
monkey build/src/app/marvane

echo "== build (address and undefined sanitizers)"
cmake --preset asan > /dev/null
cmake --build --preset asan -j "$jobs"
echo "== tests under sanitizers"
ctest --preset asan -j "$jobs"
echo "== monkey under sanitizers"
monkey build-asan/src/app/marvane

echo "== web page (emscripten; the libraries' sysroot is built once and reused)"
cmake --preset web
cmake --build --preset web -j "$jobs"
echo "== the web page in headless chromium"
tests/web/browser_test.sh
