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
# Wine itself now and then fails a step that a test takes for granted: a
# CreateProcess from a test that returns at once, or SDL's hidden helper
# window refused ("Invalid window handle"), on a loaded machine and never
# twice in a row. So a failed test runs once more, and the ones that needed
# it are named. A real fault still fails: the same tests run natively and
# under the sanitizers without a second chance, and a Windows fault fails
# both runs.
log=$(mktemp)
( cd "$BUILD" && ctest --output-on-failure -j "${JOBS:-2}" -L default --timeout 600 --repeat until-pass:2 ) |
  tee "$log"
tests=${PIPESTATUS[0]}
echo "Windows tests under Wine: $(( $(date +%s) - start )) s"
retried=$(sed -n 's/.*Test *#[0-9]*: \([^ ]*\) .*\*\*\*\(Failed\|Exception\|Timeout\).*/\1/p' "$log" | sort -u)
if [ "$tests" = 0 ] && [ -n "$retried" ]; then
  echo "Windows tests that passed only on their second run under Wine:"
  printf '  %s\n' $retried
fi
rm -f "$log"
wine_stop

"$ROOT/tools/windows/exe_check.sh" "$BUILD" "$NATIVE"
exe=$?
[ "$tests" = 0 ] && [ "$exe" = 0 ]
