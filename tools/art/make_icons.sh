#!/bin/sh
# The application icons from tools/art/icon.svg (which reuses the turkey and the
# fork): dist/icons/gobblestamp.svg, a single file with the drawings pasted in,
# and dist/icons/SIZE/gobblestamp.png for the hicolor theme's sizes; and the web
# page's icons in web/icons: the same art at 32, 192 and 512 pixels, and from
# tools/art/icon_maskable.svg the full-square one that systems cut their own
# shape from (512 pixels, and 180 for the home screens that want no
# transparency).
# Needs librsvg2-bin (rsvg-convert) and python3; the results are committed.
set -eu
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
OUT=$ROOT/dist/icons
WEB=$ROOT/web/icons
command -v rsvg-convert >/dev/null || { echo "make_icons: rsvg-convert is missing (apt-get install librsvg2-bin)" >&2; exit 1; }
flat() {
  python3 -c 'import sys; sys.path.insert(0, sys.argv[1]); import svgload; sys.stdout.write(svgload.load(sys.argv[2]))' \
    "$ROOT/tools/art" "$1"
}
mkdir -p "$OUT" "$WEB"
flat "$ROOT/tools/art/icon.svg" >"$OUT/gobblestamp.svg"
for size in 16 22 24 32 48 64 128 256; do
  mkdir -p "$OUT/$size"
  rsvg-convert --format=png -w "$size" -h "$size" "$OUT/gobblestamp.svg" >"$OUT/$size/gobblestamp.png"
done
for size in 32 192 512; do
  rsvg-convert --format=png -w "$size" -h "$size" "$OUT/gobblestamp.svg" >"$WEB/gobblestamp-$size.png"
done
maskable=$(mktemp)
trap 'rm -f "$maskable"' EXIT
flat "$ROOT/tools/art/icon_maskable.svg" >"$maskable"
rsvg-convert --format=png -w 512 -h 512 "$maskable" >"$WEB/gobblestamp-maskable-512.png"
rsvg-convert --format=png -w 180 -h 180 "$maskable" >"$WEB/apple-touch-icon.png"
