#!/bin/sh
# The way in on a fresh Debian 12, where even make may be missing: installs it
# if need be, then runs make with the same arguments. ./make.sh run and
# ./make.sh test are make run and make test.
set -e
cd "$(dirname "$0")"
command -v make >/dev/null 2>&1 || tools/need_packages.sh make
exec make "$@"
