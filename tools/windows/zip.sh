#!/usr/bin/env bash
# The zip a Windows player unpacks and plays: one folder with the stripped
# .exe, data\ with the six sounds, README.txt and the licences, in Windows
# line endings. Entries carry a fixed date so the same build gives the same zip.
#
#   tools/windows/zip.sh WINDOWS_BUILD_DIR OUT.zip
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
out=$2
case $out in /*) ;; *) out=$PWD/$out ;; esac
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
dir=$stage/Gobblestamp
mkdir -p "$dir/data"
x86_64-w64-mingw32-strip -o "$dir/gobblestamp.exe" "$build/gobblestamp.exe"
sounds=("$root"/data/*.ogg)
[ ${#sounds[@]} = 6 ] || { echo "expected six sounds in data/, found ${#sounds[@]}" >&2; exit 1; }
cp "${sounds[@]}" "$dir/data/"
crlf() { sed 's/\r$//; s/$/\r/' "$1" > "$2"; }
crlf "$root/tools/windows/README.txt" "$dir/README.txt"
crlf "$root/assets/altamontenf.LICENSE" "$dir/LICENSE-font.txt"
for f in "$root"/LICENSE "$root"/LICENSE.* "$root"/COPYING; do
  [ -f "$f" ] && crlf "$f" "$dir/LICENSE.txt"
done
find "$stage" -exec touch -h -d '2000-01-01 00:00:00 UTC' {} +
rm -f "$out"
(cd "$stage" && find Gobblestamp | LC_ALL=C sort | TZ=UTC zip -q -X -D -9 "$out" -@)
echo "$out: $(stat -c %s "$out") bytes; gobblestamp.exe $(stat -c %s "$dir/gobblestamp.exe") bytes stripped"
