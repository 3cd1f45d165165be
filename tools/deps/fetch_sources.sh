#!/usr/bin/env bash
# Fetches and unpacks Debian source packages for the cross builds (Windows,
# web), leaving the system's apt set-up alone: a private deb-src list made from
# the archive URIs the system already uses, with its own lists and cache folders.
#
#   tools/deps/fetch_sources.sh OUT_DIR SRC_PACKAGE...
#
# Each package ends up unpacked in OUT_DIR/<package> (whatever its version), and
# OUT_DIR/<package>.version holds the Debian version that was fetched.
set -euo pipefail

out=$1; shift
[ $# -gt 0 ] || { echo "usage: $0 OUT_DIR SRC_PACKAGE..." >&2; exit 2; }

if ! command -v dpkg-source >/dev/null; then
  sudo=""; [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get update -qq && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq dpkg-dev
fi

mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/lists/partial" "$work/cache/archives/partial" "$work/src"

# deb822 stanzas of the system's sources -> one-line deb-src entries. The
# classic one-line list is read too when a system still has one.
{
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] || continue
    awk '
      function flush() {
        if (uris != "" && suites != "")
          { n = split(uris, u, " "); m = split(suites, s, " ");
            for (i = 1; i <= n; i++) for (j = 1; j <= m; j++)
              printf "deb-src [signed-by=%s] %s %s %s\n", key, u[i], s[j], comps }
        uris = suites = comps = key = ""
      }
      /^[ \t]*#/ { next }
      /^[ \t]*$/ { flush(); next }
      { k = $1; sub(/:$/, "", k); $1 = ""; sub(/^ +/, "")
        if (k == "URIs") uris = $0; else if (k == "Suites") suites = $0
        else if (k == "Components") comps = $0; else if (k == "Signed-By") key = $0 }
      END { flush() }' "$f"
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    if [ -e "$f" ]; then sed -n 's/^[ \t]*deb[ \t]/deb-src /p' "$f"; fi
  done
} | sed 's/\[signed-by=\] //' | sort -u > "$work/sources.list"
[ -s "$work/sources.list" ] || { echo "no Debian archive found in /etc/apt" >&2; exit 1; }

apt_opts=(-o "Dir::Etc::SourceList=$work/sources.list" -o Dir::Etc::SourceParts=-
          -o "Dir::State::Lists=$work/lists" -o "Dir::Cache=$work/cache"
          -o APT::Sandbox::User=root -qq)
apt-get "${apt_opts[@]}" update
cd "$work/src"
for pkg in "$@"; do
  # Newest first; a version an index lists may still be missing from the
  # mirror's pool (seen with the security archive), so the next one is tried.
  version=""
  for v in $(apt-cache "${apt_opts[@]}" showsrc "$pkg" | sed -n 's/^Version: //p' | sort -u -r -V); do
    if apt-get "${apt_opts[@]}" source "$pkg=$v" >"$work/log" 2>&1; then version=$v; break; fi
    echo "$pkg $v: not fetchable, trying an older one" >&2
    rm -rf "$work"/src/*
  done
  [ -n "$version" ] || { cat "$work/log" >&2; echo "could not fetch $pkg" >&2; exit 1; }
  dir=$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name "${pkg}-*" | head -1)
  rm -rf "${out:?}/$pkg"
  mv "$dir" "$out/$pkg"
  echo "$version" > "$out/$pkg.version"
  echo "fetched $pkg $version"
  rm -rf "$work"/src/*
done
