# Wine for the Windows build's programs: a private prefix inside the build
# folder, quiet, without the installers for .NET and the HTML engine (nothing
# here needs them, and they would ask for the network). Source it, then call
# wine_start once before running programs and wine_stop at the end.
#   . tools/windows/wine_env.sh BUILD_DIR
wine_build=$(cd "$1" && pwd)
export WINEPREFIX=$wine_build/wineprefix WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

wine_start() {
  # Wine's services started by the first program would keep the callers'
  # output pipes open (ctest waits for them): start them here, detached.
  mkdir -p "$WINEPREFIX"
  wineserver -p
  wine cmd /c exit </dev/null >/dev/null 2>&1
}

wine_stop() { wineserver -k 2>/dev/null || true; }
