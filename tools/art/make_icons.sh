#!/bin/sh
# The application icons from tools/art/icon.svg (which reuses the turkey and the
# fork): dist/icons/gobblestamp.svg, a single file with the drawings pasted in,
# and dist/icons/SIZE/gobblestamp.png for the hicolor theme's sizes.
# Needs librsvg2-bin (rsvg-convert) and python3; the results are committed.
set -eu
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
OUT=$ROOT/dist/icons
command -v rsvg-convert >/dev/null || { echo "make_icons: rsvg-convert is missing (apt-get install librsvg2-bin)" >&2; exit 1; }
mkdir -p "$OUT"
python3 -c 'import sys; sys.path.insert(0, sys.argv[1]); import svgload; sys.stdout.write(svgload.load(sys.argv[2]))' \
  "$ROOT/tools/art" "$ROOT/tools/art/icon.svg" >"$OUT/gobblestamp.svg"
for size in 16 22 24 32 48 64 128 256; do
  mkdir -p "$OUT/$size"
  rsvg-convert --format=png -w "$size" -h "$size" "$OUT/gobblestamp.svg" >"$OUT/$size/gobblestamp.png"
done
