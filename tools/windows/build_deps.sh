#!/usr/bin/env bash
# Builds the static libraries the Windows build links (SDL2, zlib, libpng,
# FreeType, libogg, libvorbis, GoogleTest) with Debian's mingw-w64 from Debian's
# own source packages, once, into a cache outside the clone:
#   ${GOBBLE_DEPS_CACHE:-$HOME/.cache/gobblestamp}/windows-<versions>-<recipe>
# The folder name changes with the versions and with this recipe, so a changed
# recipe builds afresh; a finished build is proved by its stamp file.
#
#   tools/windows/build_deps.sh            builds if needed, prints the prefix
#   tools/windows/build_deps.sh --prefix   only prints the prefix
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
toolchain=$root/cmake/mingw-w64.cmake
jobs=${JOBS:-$(nproc)}

# Upstream versions of Debian 12's source packages: a different one fetched
# means the archive moved on, and this recipe should be looked at again.
declare -A want=([libsdl2]=2.26.5 [zlib]=1.2.13 [libpng1.6]=1.6.39 [freetype]=2.12.1
                 [libogg]=1.3.5 [libvorbis]=1.3.7)
gtest_version=$(dpkg-query -W -f='${Version}' googletest 2>/dev/null || echo none)
recipe=$(cat "$0" "$toolchain" | sha256sum | cut -c1-8)
name="windows-sdl${want[libsdl2]}-z${want[zlib]}-png${want[libpng1.6]}-ft${want[freetype]}"
name="$name-ogg${want[libogg]}-vorbis${want[libvorbis]}-gtest${gtest_version%%-*}-$recipe"
cache=${GOBBLE_DEPS_CACHE:-$HOME/.cache/gobblestamp}
prefix=$cache/$name
stamp=$prefix/.complete

if [ "${1:-}" = "--prefix" ]; then echo "$prefix"; exit 0; fi
if [ -f "$stamp" ]; then echo "$prefix"; exit 0; fi

for tool in x86_64-w64-mingw32-g++-posix cmake make; do
  command -v "$tool" >/dev/null || { echo "missing $tool (make windows installs it)" >&2; exit 1; }
done
[ -d /usr/src/googletest ] || { echo "missing /usr/src/googletest (Debian package googletest)" >&2; exit 1; }

start=$(date +%s)
mkdir -p "$cache"
work=$(mktemp -d "$cache/.build-XXXXXX")
trap 'rm -rf "$work"' EXIT
# Built in place (the libraries' .pc and CMake files name their prefix); an
# interrupted build leaves no stamp and is started over.
stage=$prefix
rm -rf "$prefix"
log=$work/log
# Progress and failures to the caller's stderr (fd 3); its stdout (fd 4) gets
# the prefix alone, since callers take it with $(...).
exec 3>&2 4>&1 >"$log" 2>&1
fail() { echo "build_deps: $1 failed; the end of its log:" >&3; tail -40 "$log" >&3; exit 1; }
step() { echo "  $1" >&3; }

"$root/tools/deps/fetch_sources.sh" "$work/src" "${!want[@]}" || fail "fetching sources"
for pkg in "${!want[@]}"; do
  v=$(cat "$work/src/$pkg.version"); v=${v#*:}; v=${v%%[+-]*}; v=${v%.dfsg}
  [ "$v" = "${want[$pkg]}" ] || { echo "$pkg: fetched $v, this recipe is for ${want[$pkg]}" >&3; exit 1; }
done

cc=x86_64-w64-mingw32-gcc-posix
cmake_build() {  # cmake_build NAME SOURCE_DIR CMAKE_OPTIONS...
  local nm=$1 src=$2; shift 2
  step "$nm"
  cmake -S "$src" -B "$work/build-$nm" -G "Unix Makefiles" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DGOBBLE_WINDOWS_PREFIX="$stage" -DCMAKE_INSTALL_PREFIX="$stage" -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_SHARED_LIBS=OFF "$@" || fail "$nm (configure)"
  cmake --build "$work/build-$nm" -j "$jobs" || fail "$nm (build)"
  cmake --install "$work/build-$nm" || fail "$nm (install)"
}

# zlib's own configure: the Debian source has no win32 makefile.
step zlib
( cd "$work/src/zlib" && CHOST=x86_64-w64-mingw32 CC=$cc AR=x86_64-w64-mingw32-ar \
    RANLIB=x86_64-w64-mingw32-ranlib CFLAGS=-O2 ./configure --static --prefix="$stage" &&
  make -j "$jobs" libz.a && make install ) || fail zlib
cmake_build libpng "$work/src/libpng1.6" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
  -DPNG_EXECUTABLES=OFF -DZLIB_ROOT="$stage"
# FreeType against that zlib (its bundled copy would collide at the game's link).
cmake_build freetype "$work/src/freetype" -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
  -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON -DZLIB_ROOT="$stage"
cmake_build ogg "$work/src/libogg" -DINSTALL_DOCS=OFF
cmake_build vorbis "$work/src/libvorbis" -DOGG_ROOT="$stage"
cmake_build sdl2 "$work/src/libsdl2" -DSDL_STATIC=ON -DSDL_SHARED=OFF -DSDL_TEST=OFF
cmake_build gtest /usr/src/googletest -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON

{ for pkg in "${!want[@]}"; do echo "$pkg $(cat "$work/src/$pkg.version")"; done
  echo "googletest $gtest_version"; echo "compiler $($cc -dumpfullversion)"; } | sort > "$stamp.tmp"
mv "$stamp.tmp" "$stamp"
exec >&4 2>&3
echo "Windows libraries built in $(( $(date +%s) - start )) s" >&2
echo "$prefix"
