#!/bin/sh
# Starts one Windows program under Wine for ctest, test discovery and the
# golden check. On a loaded machine Wine very rarely fails to start a program
# at all: a non-zero exit within a second that printed nothing (our test
# programs and the runner always print before they can fail). Only such a
# start is tried again, at most twice, and said on stderr; any run that printed
# a byte or lasted longer is the program's own result, passed on unchanged.
#
#   tools/windows/wine_run.sh PROGRAM.exe [ARGS...]
out=$(mktemp) && err=$(mktemp) || exit 125
trap 'rm -f "$out" "$err"' EXIT
attempt=1
while :; do
  start=$(date +%s%N)
  wine "$@" >"$out" 2>"$err"
  rc=$?
  ms=$(( ($(date +%s%N) - start) / 1000000 ))
  if [ "$rc" -ne 0 ] && [ ! -s "$out" ] && [ ! -s "$err" ] && [ "$ms" -lt 1000 ] && [ "$attempt" -lt 3 ]; then
    echo "wine_run: $1 ended with $rc after $ms ms without printing anything; starting it again" >&2
    attempt=$((attempt + 1))
    continue
  fi
  cat "$out"
  cat "$err" >&2
  exit "$rc"
done
