#!/usr/bin/env bash
# Sizes of what a browser downloads from a web build: each file raw and gzipped
# (as a server compressing on the fly would send it), and the totals: the
# module and its sounds, the page, and what the service worker keeps for
# off-line play (its own script, the manifest and the icons).
#   tools/web/sizes.sh [BUILD_DIR]   (default build-web)
set -euo pipefail
dir=${1:-build-web}
total=0 total_gz=0
printf '%-36s %10s %10s\n' file bytes gzip
while read -r f; do
  raw=$(stat -c %s "$f")
  gz=$(gzip -9 -c "$f" | wc -c)
  total=$((total + raw)) total_gz=$((total_gz + gz))
  printf '%-36s %10d %10d\n' "${f#"$dir"/}" "$raw" "$gz"
done < <(find "$dir" -maxdepth 2 -type f \( -name 'gobblestamp.*' ! -name '*.symbols' -o -name '*.html' -o -name '*.css' \
           -o -name 'page.js' -o -name 'touch.js' -o -name 'install.js' -o -name 'sw.js' -o -name '*.webmanifest' \
           -o -path "$dir/icons/*" -o -path "$dir/data/*.ogg" \) | LC_ALL=C sort)
printf '%-36s %10d %10d\n' total "$total" "$total_gz"
