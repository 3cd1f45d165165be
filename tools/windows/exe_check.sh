#!/usr/bin/env bash
# The real gobblestamp.exe under Wine on a virtual X screen, played as a
# player would: the window fills the screen, Escape skips the intro, a click on
# "Start Game" starts play, Escape pauses, Escape twice more leaves through the
# title menu with exit code 0, and both files are saved. The picture of play
# is compared with the native program's at the same screen size and moment of
# the game's start (the parts of the scene that do not move in its first
# second). It prints the time from start to the first picture.
#
#   tools/windows/exe_check.sh WINDOWS_BUILD_DIR [NATIVE_BUILD_DIR]
set -u
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=$(cd "$1" && pwd)
NATIVE=$(cd "${2:-$ROOT/build}" 2>/dev/null && pwd)
. "$ROOT/tools/xvfb_session.sh"
. "$ROOT/tools/windows/wine_env.sh" "$BUILD"
xvfb_need_tools || exit 1
W=1280 H=960   # twice the picture: every pixel a 2x2 block, bars none
OUT=${OUT:-$(mktemp -d /tmp/gobble-wine-XXXXXX)}
PASSED=0 FAILED=0
pass() { echo "PASS $1"; PASSED=$((PASSED + 1)); }
fail() { echo "FAIL $1"; FAILED=$((FAILED + 1)); }
check() { local name=$1; shift; if "$@"; then pass "$name"; else fail "$name"; fi; }
cleanup() { xvfb_stop; wine_stop; }
trap cleanup EXIT

xvfb_start $W $H || exit 1
unset SDL_VIDEODRIVER   # names X11 for the native program; SDL on Windows knows only its own
wine_start

# play WORK COMMAND...: one session; leaves shots in WORK and GAME_EXIT set.
play() {
  local work=$1; shift
  mkdir -p "$work/data"
  cp "$ROOT"/data/*.ogg "$work/data/"
  local t0 t1
  t0=$(date +%s%N)
  ( cd "$work" && exec "$@" >"$work/game.out" 2>"$work/game.err" ) &
  GAME_PID=$!
  GAME_WID=$(find_game_window 60)
  [ -n "$GAME_WID" ] || { GAME_EXIT=nowindow; game_stop; return 1; }
  # The first picture: the logo intro's first non-black pixels.
  FIRST_MS=""
  for _ in $(seq 200); do
    shot "$work/first.png"
    if [ "$(convert "$work/first.png" -format '%[fx:maxima.r+maxima.g+maxima.b>0]' info:)" = 1 ]; then
      t1=$(date +%s%N); FIRST_MS=$(( (t1 - t0) / 1000000 )); break
    fi
    sleep 0.05
  done
  sleep 1
  GEOMETRY=$(client_geometry "$GAME_WID")
  xdotool key Escape; sleep 1.5
  shot "$work/title.png"
  xdotool mousemove $((W / 2)) $(( (237 * H + 240) / 480 )); sleep 0.3
  xdotool click 1; sleep 0.5
  shot "$work/play.png"
  sleep 1
  xdotool key Escape; sleep 1; shot "$work/pause.png"
  xdotool key Escape; sleep 1; shot "$work/title2.png"
  xdotool key Escape
  game_wait_exit 30
}

# A region of two shots compared pixel for pixel: the count of differing
# pixels, or "missing" when a shot is not there (which no check passes).
differing() {   # A B REGION
  local n
  convert "$1" -crop "$3" +repage "$OUT/a.png" 2>/dev/null &&
    convert "$2" -crop "$3" +repage "$OUT/b.png" 2>/dev/null || { echo missing; return; }
  # compare: 0 alike, 1 different, 2 it could not compare.
  n=$(compare -metric AE "$OUT/a.png" "$OUT/b.png" null: 2>&1)
  if [ $? -le 1 ]; then echo "$n"; else echo missing; fi
}
same() { [ "$(differing "$@")" = 0 ]; }
different() { local n; n=$(differing "$@"); [ "$n" != missing ] && [ "$n" != 0 ]; }

play "$OUT/wine" wine "$BUILD/gobblestamp.exe"
echo "MEASURE first picture under Wine after ${FIRST_MS:-?} ms (from the start of wine to the intro's first pixels)"
check "window appears and covers the ${W}x${H} screen" [ "${GEOMETRY:-}" = "$W $H 0 0" ]
check "Escape, click, Escape three times: exit code 0" [ "$GAME_EXIT" = 0 ]
for f in hiscore.dat anaglyph3d.dat; do
  check "$f saved (4 bytes)" [ "$(stat -c %s "$OUT/wine/data/$f" 2>/dev/null)" = 4 ]
done
check "title menu shown after Escape" different "$OUT/wine/first.png" "$OUT/wine/title.png" "${W}x${H}+0+0"
check "pause menu differs from play" different "$OUT/wine/play.png" "$OUT/wine/pause.png" "${W}x${H}+0+0"

if [ -x "$NATIVE/gobblestamp" ]; then
  wine_stop   # Wine's windows gone, so that the native one is the only Gobblestamp
  export SDL_VIDEODRIVER=x11
  play "$OUT/native" env SDL_AUDIODRIVER=dummy "$NATIVE/gobblestamp"
  # The title menu is still: the whole picture matches. In play's first half
  # second only the belt and the first turkey move: the score line and chute
  # above them and the floor, hand and bin below are compared. The clock at
  # the score line's right end is left out: a start slower by a few hundred ms
  # (Wine under load) shows 59 where the other shows 60.
  check "title menu as the native program draws it" \
    same "$OUT/wine/title.png" "$OUT/native/title.png" "${W}x${H}+0+0"
  check "play as the native program draws it (above the belt)" \
    same "$OUT/wine/play.png" "$OUT/native/play.png" "$((W * 7 / 8))x$((H / 8))+0+0"
  check "play as the native program draws it (below the belt)" \
    same "$OUT/wine/play.png" "$OUT/native/play.png" "${W}x$((H * 19 / 48))+0+$((H * 29 / 48))"
else
  echo "SKIP comparison with the native program: $NATIVE/gobblestamp not built"
fi
echo "exe check: $PASSED passed, $FAILED failed (shots in $OUT)"
[ "$FAILED" = 0 ]
