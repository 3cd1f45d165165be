#!/usr/bin/env bash
# The browser tests: Debian's Chromium plays the web build on a desktop
# (browser_test.js) and on an emulated phone by touch (phone_test.js).
#
#   tests/web/run.sh BUILD_WEB_DIR NATIVE_BUILD_DIR
#
# Installs what it needs first: the chromium package, and puppeteer-core and
# pngjs from package-lock.json (npm ci, only when the lock file changed).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
web=${1:?usage: $0 BUILD_WEB_DIR NATIVE_BUILD_DIR}
native=${2:?usage: $0 BUILD_WEB_DIR NATIVE_BUILD_DIR}

# Debian's chromium, and npm unless a node installation brought its own.
"$root/tools/need_packages.sh" chromium
command -v npm >/dev/null || "$root/tools/need_packages.sh" npm
stamp=$here/node_modules/.lock-installed
if ! cmp -s "$here/package-lock.json" "$stamp" 2>/dev/null; then
  (cd "$here" && npm ci --no-audit --no-fund --loglevel=error)
  cp "$here/package-lock.json" "$stamp"
fi
node "$here/browser_test.js" "$web" "$native/gobblestamp-headless" "$root/data"
# The phone plays what `make web-dist` would publish.
dist=$(mktemp -d)
trap 'rm -rf "$dist"' EXIT
python3 "$root/tools/web/offline.py" dist "$web" "$dist/gobblestamp-web" >/dev/null
node "$here/phone_test.js" "$dist/gobblestamp-web" "${PHONE_TEST_SHOTS:-}"
