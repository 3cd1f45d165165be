#!/usr/bin/env bash
# The Windows build's tests: every test program and the golden check under
# Wine with no display (the device tests ask SDL for its "dummy" one; given an
# X screen, SDL under Wine draws even that through Direct3D, and its read-back
# comes out a column off), then the real gobblestamp.exe played on a virtual X
# screen (tools/windows/exe_check.sh), where the picture matches the native one.
#
#   tools/windows/test.sh WINDOWS_BUILD_DIR [NATIVE_BUILD_DIR]
set -u
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=$(cd "$1" && pwd)
NATIVE=$(cd "${2:-$ROOT/build}" 2>/dev/null && pwd)
. "$ROOT/tools/windows/wine_env.sh" "$BUILD"

trap wine_stop EXIT
unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER
wine_start
start=$(date +%s)
( cd "$BUILD" && ctest --output-on-failure -j "${JOBS:-2}" -L default --timeout 600 )
tests=$?
echo "Windows tests under Wine: $(( $(date +%s) - start )) s"
wine_stop

"$ROOT/tools/windows/exe_check.sh" "$BUILD" "$NATIVE"
exe=$?
[ "$tests" = 0 ] && [ "$exe" = 0 ]
