#!/usr/bin/env bash
# Builds the libraries the web build links (SDL2, Bullet, SQLite, Dear ImGui, stb's PNG writer)
# for WebAssembly from Debian's source packages, into a sysroot folder:
#   tools/web/build-sysroot.sh DEST      (JOBS=N to use N cores; all by default)
# Emscripten's own ports download at build time, which these machines cannot do. The header-only
# libraries (nlohmann-json, glm) are copied from the machine's packages. A finished sysroot holds
# a stamp with this script's hash, so a later run with the same script reuses it at once.
set -euo pipefail

dest=${1:?usage: build-sysroot.sh DEST}
here=$(cd "$(dirname "$0")" && pwd)
stamp_want=$(sha256sum "$here/build-sysroot.sh" | cut -c1-16)
if [ -f "$dest/stamp" ] && [ "$(cat "$dest/stamp")" = "$stamp_want" ]; then
  echo "sysroot: $dest is up to date"
  exit 0
fi
export NODE_PATH=/usr/share/nodejs  # emcc's own node modules (acorn) live there
jobs=${JOBS:-$(nproc)}
work="$dest.work"
rm -rf "$dest" "$work"
mkdir -p "$work" "$dest/lib" "$dest/include"

# Source packages need a deb-src line matching each deb line of the machine (with sudo when not root).
if ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  echo "sysroot: adding deb-src lines"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
      $sudo tee /etc/apt/sources.list.d/marvane-deb-src.sources > /dev/null
  fi
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | $sudo tee /etc/apt/sources.list.d/marvane-deb-src.list > /dev/null
  fi
  $sudo apt-get update -qq
fi

cd "$work"
echo "sysroot: fetching sources"
apt-get source -qq libsdl2 bullet sqlite3 imgui > sources.log 2>&1 || { cat sources.log >&2; exit 1; }
src() { find "$work" -maxdepth 1 -type d -name "$1-*" | head -1; }

# SDL's configure step runs one compiler check at a time; it goes on beside the other libraries.
build_sdl() {
  emcmake cmake -S "$(src libsdl2)" -B sdl -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$dest" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF > sdl.log 2>&1 &&
    cmake --build sdl -j "$jobs" >> sdl.log 2>&1 && cmake --install sdl >> sdl.log 2>&1
}
echo "sysroot: SDL2 (alongside the others)"
build_sdl &
sdl_pid=$!

echo "sysroot: Bullet"
emcmake cmake -S "$(src bullet)" -B bullet -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$dest" \
  -DBUILD_SHARED_LIBS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF \
  -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF \
  -DUSE_GRAPHICAL_BENCHMARK=OFF -DINSTALL_LIBS=ON > bullet.log 2>&1 || { tail -40 bullet.log >&2; exit 1; }
cmake --build bullet -j "$jobs" --target BulletDynamics BulletCollision LinearMath >> bullet.log 2>&1 \
  || { tail -40 bullet.log >&2; exit 1; }
mkdir -p "$dest/include/bullet"
(cd "$(src bullet)/src" && find . -name '*.h' -exec cp --parents {} "$dest/include/bullet/" \;)
find bullet -name 'lib*.a' -exec cp {} "$dest/lib/" \;

echo "sysroot: SQLite"
sq=$(src sqlite3)
(cd "$sq" && ./configure --quiet > "$work/sqlite.log" 2>&1 && make sqlite3.c >> "$work/sqlite.log" 2>&1) \
  || { tail -40 sqlite.log >&2; exit 1; }
emcc -O2 -c "$sq/sqlite3.c" -o sqlite3.o -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DQS=0
emar rcs "$dest/lib/libsqlite3.a" sqlite3.o
cp "$sq/sqlite3.h" "$dest/include/"

echo "sysroot: Dear ImGui"
im=$(src imgui)
imgui_pids=()
for f in imgui imgui_draw imgui_tables imgui_widgets; do
  em++ -O2 -std=c++17 -c "$im/$f.cpp" -o "imgui-$f.o" -I"$im" &
  imgui_pids+=($!)
done
for pid in "${imgui_pids[@]}"; do wait "$pid"; done
emar rcs "$dest/lib/libimgui.a" imgui-*.o
cp "$im"/imgui.h "$im"/imconfig.h "$im"/imgui_internal.h "$im"/imstb_*.h "$dest/include/"

echo "sysroot: stb's PNG writer, nlohmann-json, glm"
printf '#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <stb_image_write.h>\n' > stb.c
emcc -O2 -c stb.c -o stb.o -I/usr/include/stb
emar rcs "$dest/lib/libstb.a" stb.o
cp /usr/include/stb/stb_image_write.h "$dest/include/"
cp -r /usr/include/nlohmann /usr/include/glm "$dest/include/"

if ! wait "$sdl_pid"; then
  tail -40 sdl.log >&2
  exit 1
fi

rm -rf "$work"
echo "$stamp_want" > "$dest/stamp"
echo "sysroot: done in $dest"
