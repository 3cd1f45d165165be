#!/usr/bin/env bash
# Builds the libraries the WebAssembly build links (SDL2 without threads, zlib,
# libpng, FreeType over that zlib, libogg, libvorbis) as static wasm libraries
# with Debian's emscripten, from Debian's own source packages. Built once into a
# cache outside the clone and reused; the stamp file in the prefix says the
# build finished, and lists the source versions.
#
#   tools/web/build_deps.sh        prints the prefix (include/, lib/) on stdout
#
# GOBBLE_DEPS_CACHE picks the cache folder (default ~/.cache/gobblestamp).
# Needs the emscripten package (the Makefile's web targets install it).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
# Bump when the flags below change, so an older cache is not taken for this one.
recipe=1
packages=(libsdl2 zlib libpng1.6 freetype libogg libvorbis)

em_version=$(emcc -dumpversion 2>/dev/null) || { echo "$0: emcc not found (apt-get install emscripten)" >&2; exit 1; }
cache=${GOBBLE_DEPS_CACHE:-$HOME/.cache/gobblestamp}
prefix=$cache/web-emscripten-$em_version-r$recipe
stamp=$prefix/.complete

if [ -f "$stamp" ]; then echo "$prefix"; exit 0; fi

mkdir -p "$cache"
# Two clones building at once: the second waits and then takes the first's result.
exec 9>"$cache/web.lock"
flock 9
if [ -f "$stamp" ]; then echo "$prefix"; exit 0; fi

# Debian's emcc needs Debian's node modules; node 18+ would make the loader fetch
# the .wasm of configure's test programs by path.
export NODE_PATH=/usr/share/nodejs
export NODE_OPTIONS=--no-experimental-fetch
# Its cache is read-only, so emcc would redo its sanity checks (a second) on
# every call of every configure test.
export EMCC_SKIP_SANITY_CHECK=1
jobs=${JOBS:-2}

work=$cache/web-work-r$recipe
rm -rf "$prefix"
mkdir -p "$work" "$prefix"
echo "Building the WebAssembly libraries into $prefix (once; several minutes)" >&2

"$here/../deps/fetch_sources.sh" "$work/src" "${packages[@]}" >&2
declare -A src
for pkg in "${packages[@]}"; do src[$pkg]=$work/src/$pkg; done

# Runs one library's build with its output in a log, shown only on failure.
step() {
  local name=$1; shift
  local log=$work/$name.log start=$SECONDS
  if ! "$@" >"$log" 2>&1; then
    echo "$0: building $name failed; the end of $log:" >&2
    tail -n 40 "$log" >&2
    return 1
  fi
  echo "  $name: $((SECONDS - start)) s" >&2
}

cmake_common=(-G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix"
              -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix")
zlib_args=(-DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include")

build_sdl2() {
  # No threads: they would need SharedArrayBuffer, and with it cross-origin
  # isolation headers from the server. Its configure runs some 300 checks; each
  # linked to JavaScript costs seconds, so they only compile (the SDL_config.h
  # comes out the same, and a function wrongly found would fail the game's link).
  local b=$work/build-sdl2
  rm -rf "$b"
  emcmake cmake -S "${src[libsdl2]}" -B "$b" "${cmake_common[@]}" -DCMAKE_TRY_COMPILE_TARGET_TYPE=STATIC_LIBRARY \
    -DSDL_STATIC=ON -DSDL_SHARED=OFF -DSDL_TEST=OFF -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF -DSDL_HIDAPI=OFF
  cmake --build "$b" -j "$jobs"
  cmake --install "$b"
}

build_zlib() {
  cd "${src[zlib]}"
  CFLAGS=-O2 emconfigure ./configure --static --prefix="$prefix"
  emmake make -j "$jobs" libz.a
  emmake make install
}

build_libpng() {
  local b=$work/build-libpng
  rm -rf "$b"
  emcmake cmake -S "${src[libpng1.6]}" -B "$b" "${cmake_common[@]}" "${zlib_args[@]}" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DPNG_HARDWARE_OPTIMIZATIONS=OFF -Dld-version-script=OFF
  cmake --build "$b" -j "$jobs"
  cmake --install "$b"
}

build_freetype() {
  # FT_REQUIRE_ZLIB against our zlib: left alone it compiles its own copy too,
  # and the game's link then finds every zlib symbol twice.
  local b=$work/build-freetype
  rm -rf "$b"
  emcmake cmake -S "${src[freetype]}" -B "$b" "${cmake_common[@]}" "${zlib_args[@]}" \
    -DBUILD_SHARED_LIBS=OFF -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  cmake --build "$b" -j "$jobs"
  cmake --install "$b"
}

# libogg and libvorbis by autotools: their CMake size probes fail under emcc
# (the probe's output lands in the .wasm while CMake reads the .js).
build_libogg() {
  cd "${src[libogg]}"
  emconfigure ./configure --disable-shared --prefix="$prefix"
  emmake make -j "$jobs"
  emmake make install
}

build_libvorbis() {
  cd "${src[libvorbis]}"
  emconfigure ./configure --disable-shared --prefix="$prefix" --with-ogg="$prefix" --disable-oggtest
  emmake make -j "$jobs" -C lib
  emmake make -C lib install
  emmake make -C include install
  emmake make install-pkgconfigDATA
}

# SDL2 beside the others: its configure is one long serial run.
( step sdl2 build_sdl2 ) &
sdl_pid=$!
status=0
( step zlib build_zlib && step libpng build_libpng && step freetype build_freetype \
  && step libogg build_libogg && step libvorbis build_libvorbis ) || status=1
wait "$sdl_pid" || status=1
[ $status -eq 0 ] || exit 1

{
  echo "emscripten $em_version, recipe $recipe"
  for pkg in "${packages[@]}"; do echo "$pkg $(cat "$work/src/$pkg.version")"; done
} >"$stamp.tmp"
mv "$stamp.tmp" "$stamp"
rm -rf "$work"
echo "$prefix"
