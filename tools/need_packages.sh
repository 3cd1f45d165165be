#!/bin/sh
# Installs those of the given Debian packages that are missing: with apt-get
# directly as root, else through sudo, else through su (asks for root's
# password). Quiet when everything is there. NAME:ARCH packages add ARCH to
# dpkg's architectures when it is not there yet.
#   tools/need_packages.sh PACKAGE...
set -e
missing=""
for p in "$@"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -n "$missing" ] || exit 0
echo "Installing missing Debian packages:$missing"
# Another apt-get (an unattended upgrade, a parallel build's install) may hold
# dpkg's lock for a while: wait for it instead of failing the build.
lock="-o DPkg::Lock::Timeout=900"
cmd="apt-get $lock update -qq && DEBIAN_FRONTEND=noninteractive apt-get $lock install -y -qq$missing"
# A package of another architecture (libpng-dev:arm64) needs that architecture
# added to dpkg first (multiarch).
for arch in $(printf '%s\n' $missing | sed -n 's/^[^:]*:\(.*\)$/\1/p' | sort -u); do
  [ "$arch" = "$(dpkg --print-architecture)" ] && continue
  dpkg --print-foreign-architectures | grep -qx "$arch" || cmd="dpkg --add-architecture $arch && $cmd"
done
if [ "$(id -u)" -eq 0 ]; then
  sh -c "$cmd"
elif command -v sudo >/dev/null 2>&1; then
  sudo sh -c "$cmd"
else
  echo "(as root: su asks for root's password)"
  su root -c "$cmd"
fi
