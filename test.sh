#!/usr/bin/env bash
# Installs what is needed, builds Marvane and runs every test under ctest: once in a
# normal build and once with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh

jobs=$(nproc)
export MESA_SHADER_CACHE_DISABLE=true
export SDL_AUDIODRIVER=dummy
export LSAN_OPTIONS="suppressions=$PWD/cmake/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

echo "== build (RelWithDebInfo)"
cmake --preset default > /dev/null
cmake --build --preset default -j "$jobs"
echo "== tests"
ctest --preset default -j "$jobs"

echo "== build (address and undefined sanitizers)"
cmake --preset asan > /dev/null
cmake --build --preset asan -j "$jobs"
echo "== tests under sanitizers"
ctest --preset asan -j "$jobs"
