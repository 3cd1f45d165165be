#!/usr/bin/env bash
# The golden check: plays every script in tests/golden/scripts through a headless
# runner and compares what it wrote (shots, states, trace, saved files, exit code)
# with the checksums in tests/golden/expected.sha256, byte for byte. The runner
# is any command that takes a script path and works in the current directory, so
# the same check holds the native, web (node) and Windows (wine) runners to one
# set of bytes.
#
#   tools/golden/check.sh [--update] [--keep DIR] [--only NAME] -- RUNNER [ARGS...]
#
# --update rewrites the checksums instead of comparing (only after a change that
# is meant to alter the game); --keep leaves the outputs in DIR for a look.
# A script may seed its data folder: "#golden-file NAME HEXBYTES".
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
scripts=$root/tests/golden/scripts
expected=$root/tests/golden/expected.sha256
update=0 keep="" only=""
while [ $# -gt 0 ]; do
  case $1 in
    --update) update=1; shift ;;
    --keep) keep=$2; shift 2 ;;
    --only) only=$2; shift 2 ;;
    --) shift; break ;;
    *) echo "usage: $0 [--update] [--keep DIR] [--only NAME] -- RUNNER [ARGS...]" >&2; exit 2 ;;
  esac
done
[ $# -gt 0 ] || { echo "$0: no runner given" >&2; exit 2; }

if [ -n "$keep" ]; then work=$keep; rm -rf "$work"; mkdir -p "$work"; else work=$(mktemp -d); trap 'rm -rf "$work"' EXIT; fi
work=$(cd "$work" && pwd)

for s in "$scripts"/*.txt; do
  name=$(basename "$s" .txt)
  [ -z "$only" ] || [ "$only" = "$name" ] || continue
  d=$work/$name
  mkdir -p "$d/data"
  cp "$root"/data/*.ogg "$d/data/"
  # Seeded files: hex bytes written as they are.
  { grep "^#golden-file " "$s" || true; } | while read -r _ file hex; do
    printf '%s' "$hex" | xxd -r -p > "$d/data/$file"
  done
  cp "$s" "$d/script.txt"
  code=0
  (cd "$d" && "$@" script.txt >/dev/null 2>"$work/$name.stderr") || code=$?
  echo "$code" > "$d/exit_code"
  rm -f "$d/script.txt" "$d"/data/*.ogg
done

actual=$work/actual.sha256
(cd "$work" && find . -mindepth 2 -type f | sed 's|^\./||' | LC_ALL=C sort | xargs sha256sum) > "$actual"

if [ "$update" = 1 ]; then
  [ -z "$only" ] || { echo "$0: --update needs every script" >&2; exit 2; }
  cp "$actual" "$expected"
  echo "golden: wrote $(wc -l < "$expected") checksums to ${expected#$root/}"
  exit 0
fi

want=$expected
if [ -n "$only" ]; then want=$work/want.sha256; grep "  $only/" "$expected" > "$want" || true; fi
if diff -u "$want" "$actual" > "$work/diff.txt"; then
  echo "golden: $(wc -l < "$actual") outputs of $(ls "$scripts"/*.txt | wc -l) scripts identical"
  exit 0
fi
echo "golden: outputs differ (expected -, this runner +):"
grep '^[-+][0-9a-f]' "$work/diff.txt" | head -40
for f in "$work"/*.stderr; do [ -s "$f" ] && { echo "--- $(basename "$f")"; head -5 "$f"; }; done
exit 1
