#!/usr/bin/env bash
# Installs and packages a built tree the way a player gets the game, then plays and checks it.
# Usage: package_test.sh install|metadata|package BUILD_DIR SOURCE_DIR
#   install   cmake --install into a temporary prefix; the installed, moved and linked copies play
#             level 1 from another folder; missing assets stop the start with exit 3
#   metadata  the desktop entry and AppStream metadata pass their validators and agree with the build
#   package   cpack -G DEB: its files, computed dependencies, the unpacked program playing, lintian
set -euo pipefail
what=$1 build=$(realpath "$2") source=$(realpath "$3")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
unset MARVANE_ASSETS_DIR MARVANE_DATA_DIR
mkdir -p "$tmp/elsewhere"
cd "$tmp/elsewhere"

fail() { echo "FAIL: $*" >&2; exit 1; }
has() { grep -qxF -- "$1" <<< "$2" || fail "missing $1"; }

# Plays level 1 headless with the program $1 and fails unless it is won.
plays_level_1() {
  local out
  out=$("$1" --headless --level 1 --autopilot --data-dir "$tmp/data") || fail "$1 exited with $?"
  grep -q '"outcome":"won"' <<< "$out" || fail "$1 did not win level 1: $out"
}

# Runs the program $1 (with the environment given before it) and expects exit 3 and one line naming $2.
stops_naming() {
  local folder=$1; shift
  local rc=0
  "$@" --headless --level 1 --autopilot --data-dir "$tmp/data" > "$tmp/out" 2> "$tmp/err" || rc=$?
  [ "$rc" -eq 3 ] || fail "expected exit 3, got $rc: $(cat "$tmp/err")"
  [ "$(wc -l < "$tmp/err")" -eq 1 ] || fail "expected one line: $(cat "$tmp/err")"
  grep -qF "$folder" "$tmp/err" || fail "the line does not name $folder: $(cat "$tmp/err")"
}

# Width x height of a PNG file, from its header.
png_size() {
  od -An -tu1 -j16 -N8 "$1" | awk '{ print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8 }'
}

# Every file of the source assets tree, relative to it.
asset_files() { (cd "$source/assets" && find . -type f | sed 's|^\./||' | sort); }

case $what in
install)
  prefix=$tmp/prefix
  cmake --install "$build" --prefix "$prefix" > "$tmp/install.log"
  files=$(cd "$prefix" && find . \( -type f -o -type l \) | sed 's|^\./||' | sort)
  for f in bin/marvane lib/games/marvane/marvane-backends.so share/marvane/fonts/DejaVuSans.ttf share/marvane/fonts/DejaVuSans-Bold.ttf \
           share/marvane/fonts/DejaVu-copyright share/applications/io.marvane.Marvane.desktop \
           share/metainfo/io.marvane.Marvane.metainfo.xml share/man/man6/marvane.6.gz \
           share/doc/marvane/copyright share/doc/marvane/changelog.gz; do
    has "$f" "$files"
  done
  # Every translation ships, where gettext looks for it.
  for language in $(grep -v '^#' "$source/po/LINGUAS"); do has "share/locale/$language/LC_MESSAGES/marvane.mo" "$files"; done
  # The whole assets tree ships, whatever folders it grows.
  while read -r f; do has "share/marvane/$f" "$files"; done <<< "$(asset_files)"
  # Outside /usr the fonts are copies, so the tree can move to a machine without them.
  [ ! -L "$prefix/share/marvane/fonts/DejaVuSans.ttf" ] || fail "fonts outside /usr must be copies"
  for size in 48 128 256; do
    icon=$prefix/share/icons/hicolor/${size}x${size}/apps/marvane.png
    [ "$(png_size "$icon")" = "${size}x${size}" ] || fail "$icon is $(png_size "$icon")"
  done
  # The manual page comes from --help: every option is in it.
  man=$(gzip -dc "$prefix/share/man/man6/marvane.6.gz" | sed 's/\\-/-/g')
  grep -q '^\.TH MARVANE "6"' <<< "$man" || fail "manual page header: $(head -3 <<< "$man")"
  for option in headless data-dir level autopilot verify-levels screenshot; do
    grep -qF -- "--$option" <<< "$man" || fail "manual page lacks --$option"
  done
  grep -qF "EXIT STATUS" <<< "$man" || fail "manual page lacks its exit status section"

  plays_level_1 "$prefix/bin/marvane"
  mv "$prefix" "$tmp/moved"
  plays_level_1 "$tmp/moved/bin/marvane"
  ln -s "$tmp/moved/bin/marvane" "$tmp/elsewhere/marvane"
  plays_level_1 "$tmp/elsewhere/marvane"
  # The installed copy opens its window with its own fonts. In a sanitizer build the leak check stays
  # off here, as in the render tests: Mesa's driver is unloaded before it runs.
  ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$tmp/moved/bin/marvane" --data-dir "$tmp/data" --frames 3 \
    --screenshot "$tmp/shot.png" > /dev/null || fail "the installed copy did not open its window"
  [ "$(png_size "$tmp/shot.png")" = "1280x720" ] || fail "screenshot is $(png_size "$tmp/shot.png")"
  ! grep -q "font not found" "$tmp/data/marvane.log" || fail "$(grep "font not found" "$tmp/data/marvane.log")"
  # The moved copy finds its catalogues beside it.
  "$tmp/moved/bin/marvane" --headless --frames 1 --locale ru_RU --data-dir "$tmp/data" > /dev/null || fail "a run in Russian"
  ! grep -q "catalogue" "$tmp/data/marvane.log" || fail "$(grep "catalogue" "$tmp/data/marvane.log")"
  # A headless run never maps SDL: the window and sound back ends are in the module.
  libs=$(LD_DEBUG=files "$tmp/moved/bin/marvane" --headless --level 1 --frames 1 --data-dir "$tmp/data" 2>&1 >/dev/null)
  ! grep -q "libSDL2" <<< "$libs" || fail "a headless run loaded SDL: $(grep libSDL2 <<< "$libs" | head -1)"
  # Without its module a window cannot open: exit 3 and one line naming the module.
  mv "$tmp/moved/lib/games/marvane/marvane-backends.so" "$tmp/backends.so"
  rc=0
  SDL_VIDEODRIVER=offscreen "$tmp/moved/bin/marvane" --frames 3 --data-dir "$tmp/data" > /dev/null 2> "$tmp/err" || rc=$?
  [ "$rc" -eq 3 ] || fail "without its module: expected exit 3, got $rc: $(cat "$tmp/err")"
  [ "$(cat "$tmp/err")" = "marvane: cannot open the window back end $tmp/moved/lib/games/marvane/marvane-backends.so: cannot open shared object file: No such file or directory" ] \
    || fail "without its module: $(cat "$tmp/err")"
  "$tmp/moved/bin/marvane" --headless --level 1 --frames 1 --data-dir "$tmp/data" > /dev/null || fail "headless runs need no module"
  mv "$tmp/backends.so" "$tmp/moved/lib/games/marvane/marvane-backends.so"

  # Missing or unreadable assets: exit 3 and one line naming the folder looked in.
  mv "$tmp/moved/share/marvane" "$tmp/aside"
  stops_naming "$tmp/moved/share/marvane" "$tmp/moved/bin/marvane"
  stops_naming "$tmp/nowhere" env MARVANE_ASSETS_DIR="$tmp/nowhere" "$tmp/moved/bin/marvane"
  MARVANE_ASSETS_DIR=$tmp/aside plays_level_1 "$tmp/moved/bin/marvane"
  rm -r "$tmp/aside/levels" && touch "$tmp/aside/levels"
  stops_naming "levels/" env MARVANE_ASSETS_DIR="$tmp/aside" "$tmp/moved/bin/marvane"
  ;;

metadata)
  desktop=$source/packaging/io.marvane.Marvane.desktop
  metainfo=$source/packaging/io.marvane.Marvane.metainfo.xml
  desktop-file-validate "$desktop" || fail "desktop-file-validate"
  appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
  grep -qx "Exec=marvane" "$desktop" || fail "the desktop entry must start the installed program"
  # The screenshots listed are the ones packaging/make-screenshots.sh takes, at their stated size.
  shots=$(grep -o 'screenshots/[a-z0-9_]*\.png' "$metainfo")
  [ "$(wc -l <<< "$shots")" -eq 2 ] || fail "expected two screenshots: $shots"
  for shot in $shots; do
    grep -q "^shot ${shot#screenshots/} " "$source/packaging/make-screenshots.sh" || fail "make-screenshots.sh does not take $shot"
    [ "$(png_size "$source/packaging/$shot")" = "1280x720" ] || fail "$shot is not 1280x720"
  done
  # One version everywhere: the program, the newest AppStream release, the package changelog.
  version=$("$build/src/app/marvane" --version | awk '{ print $2 }')
  grep -q "<release version=\"$version\"" "$metainfo" || fail "metainfo lacks release $version"
  head -1 "$source/packaging/changelog" | grep -qF "marvane ($version)" || fail "changelog does not start with $version"
  ;;

package)
  cpack -G DEB -B "$tmp/pkg" --config "$build/CPackConfig.cmake" > "$tmp/cpack.log" || { cat "$tmp/cpack.log"; fail cpack; }
  deb=$(echo "$tmp"/pkg/marvane_*.deb)
  [ -f "$deb" ] || fail "no package in $tmp/pkg"
  files=$(dpkg-deb -c "$deb" | awk '{ print $6 ($7 ? " " $7 " " $8 : "") }' | sed 's|^\./||' | sort)
  for f in usr/games/marvane usr/lib/games/marvane/marvane-backends.so usr/share/applications/io.marvane.Marvane.desktop \
           usr/share/metainfo/io.marvane.Marvane.metainfo.xml usr/share/man/man6/marvane.6.gz \
           usr/share/icons/hicolor/48x48/apps/marvane.png usr/share/icons/hicolor/128x128/apps/marvane.png \
           usr/share/icons/hicolor/256x256/apps/marvane.png usr/share/doc/marvane/copyright \
           usr/share/doc/marvane/changelog.gz \
           "usr/share/marvane/fonts/DejaVuSans.ttf -> ../../fonts/truetype/dejavu/DejaVuSans.ttf" \
           "usr/share/marvane/fonts/DejaVuSans-Bold.ttf -> ../../fonts/truetype/dejavu/DejaVuSans-Bold.ttf"; do
    has "$f" "$files"
  done
  while read -r f; do has "usr/share/marvane/$f" "$files"; done <<< "$(asset_files)"
  # Dependencies computed from the linked libraries, plus the fonts it links to.
  depends=$(dpkg-deb -f "$deb" Depends)
  for dep in libsdl2-2.0-0 libbullet libicu libsqlite3-0 libepoxy0 libstdc++6 fonts-dejavu-core; do
    grep -qF "$dep" <<< "$depends" || fail "Depends lacks $dep: $depends"
  done
  dpkg-deb -x "$deb" "$tmp/root"
  plays_level_1 "$tmp/root/usr/games/marvane"
  lintian --fail-on error "$deb" > "$tmp/lintian.log" 2>&1 || { cat "$tmp/lintian.log"; fail lintian; }
  grep "^[EW]:" "$tmp/lintian.log" || true
  ;;

*)
  fail "unknown test $what"
  ;;
esac
echo "package_test $what: passed"
