#!/usr/bin/env bash
# `cmake --install` into a scratch DESTDIR: the exact file list, the desktop
# entry, the AppStream metainfo and the manual page through their validators,
# then the installed game itself (SDL's dummy drivers) started from an empty
# folder and closed like a window: its saves must land in the user's XDG
# folder and nothing may appear in the install or the working directory.
#   check_install.sh BUILD_DIR
set -euo pipefail
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "check_install: $*" >&2; exit 1; }

DESTDIR=$tmp/root cmake --install "$build" --prefix /usr >/dev/null
usr=$tmp/root/usr
listing() { (cd "$tmp/root" && find . -type f | sort); }
want="./usr/bin/gobblestamp
./usr/share/applications/gobblestamp.desktop
./usr/share/doc/gobblestamp/altamontenf.LICENSE
./usr/share/doc/gobblestamp/changelog.gz
./usr/share/doc/gobblestamp/copyright
./usr/share/gobblestamp/dropout.ogg
./usr/share/gobblestamp/factory.ogg
./usr/share/gobblestamp/gover.ogg
./usr/share/gobblestamp/stabed.ogg
./usr/share/gobblestamp/throw.ogg
./usr/share/gobblestamp/trashed.ogg"
for s in 128 16 22 24 256 32 48 64; do want+=$'\n'"./usr/share/icons/hicolor/${s}x${s}/apps/gobblestamp.png"; done
want+=$'\n'"./usr/share/icons/hicolor/scalable/apps/gobblestamp.svg
./usr/share/man/man6/gobblestamp.6.gz
./usr/share/metainfo/example.gobblestamp.gobblestamp.metainfo.xml"
installed=$(listing)
[ "$installed" = "$want" ] || fail "installed files differ:"$'\n'"$(diff <(echo "$want") <(echo "$installed"))"

for s in 16 22 24 32 48 64 128 256; do
  file=$usr/share/icons/hicolor/${s}x${s}/apps/gobblestamp.png
  # PNG width and height are the big-endian words at bytes 16 and 20.
  size=$(od -An -tu1 -j16 -N8 "$file" | awk '{print $3*256+$4 "x" $7*256+$8}')
  [ "$size" = "${s}x${s}" ] || fail "icon $s is $size"
done

desktop-file-validate "$usr/share/applications/gobblestamp.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$usr/share/metainfo/example.gobblestamp.gobblestamp.metainfo.xml" >"$tmp/as.log" 2>&1 \
  || fail "metainfo: $(cat "$tmp/as.log")"
# All of groff's warnings (man --warnings asks for fewer, and may talk about its
# own database while apt rebuilds it).
warnings=$(zcat "$usr/share/man/man6/gobblestamp.6.gz" | groff -ww -z -man 2>&1)
[ -z "$warnings" ] || fail "manual page: $warnings"

# The game: saves in $XDG_DATA_HOME/gobblestamp, whose missing parents it makes.
before=$(cd "$tmp/root" && find . | sort | xargs -d '\n' ls -ld --time-style=+%s.%N)
mkdir "$tmp/cwd"
# GOBBLE_EMULATOR (set by ctest in a cross build) starts the game, e.g. under qemu-user.
run_game() {
  (cd "$tmp/cwd" && exec env -u HOME XDG_DATA_HOME="$1" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
     ${GOBBLE_EMULATOR:-} "$usr/bin/gobblestamp" >"$tmp/out" 2>"$tmp/err") &
  local pid=$! i mask
  if [ -n "${GOBBLE_EMULATOR:-}" ]; then
    # The emulator catches every signal itself from its start, so the game's
    # own handler cannot be seen: it gets ample time to set it up.
    sleep 20
  else
    # Once SDL catches SIGTERM (bit 15 of SigCgt) it turns it into a close request.
    for i in $(seq 300); do
      mask=$(awk '/^SigCgt:/{print $2}' "/proc/$pid/status" 2>/dev/null) || mask=0
      (( (16#${mask:-0} >> 14) & 1 )) && break
      sleep 0.1
    done
  fi
  kill -TERM "$pid"
  for i in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  wait "$pid" || fail "the installed game exited with $? ($(cat "$tmp/err"))"
}
run_game "$tmp/home/.local/share"
for f in hiscore.dat anaglyph3d.dat; do
  [ "$(od -An -tx1 "$tmp/home/.local/share/gobblestamp/$f" | tr -d ' ')" = 00000000 ] || fail "$f not saved"
done
[ ! -s "$tmp/err" ] || fail "unexpected messages: $(cat "$tmp/err")"
[ -z "$(ls -A "$tmp/cwd")" ] || fail "wrote into the working directory: $(ls -A "$tmp/cwd")"
after=$(cd "$tmp/root" && find . | sort | xargs -d '\n' ls -ld --time-style=+%s.%N)
[ "$before" = "$after" ] || fail "the install changed"

# A folder that cannot be made: the game runs, and says so once.
touch "$tmp/afile"
run_game "$tmp/afile"
[ "$(wc -l <"$tmp/err")" = 1 ] || fail "expected one line on stderr, got: $(cat "$tmp/err")"
echo "check_install: $(echo "$installed" | wc -l) files, validators clean, saves in the XDG folder"
