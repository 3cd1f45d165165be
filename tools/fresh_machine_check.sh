#!/usr/bin/env bash
# The README on a fresh Debian 12. Builds a minimal Debian tree with
# debootstrap (from the mirror this machine's apt already uses), adds git and a
# user "player" who may use sudo, copies a clean clone of this repository (its
# HEAD commit) into the player's home and runs the README's quick start there
# exactly as written: the run command under a virtual display until the title
# menu shows (then Escape quits it), and the test command. Then `./make.sh deb`, and
# the package installed twice: with dpkg -i in that tree, and with apt into a
# second fresh tree that has nothing but git, so that its Depends alone must
# carry it. Each time the installed game is started as the player and closed,
# its saves must appear in ~/.local/share/gobblestamp and the install must be
# unchanged; dpkg -r must then leave none of the package's files behind.
# Prints every step and a summary; exit 0 only when every step passed.
#
#   sudo tools/fresh_machine_check.sh
#
# Needs root, debootstrap and, on this machine, Xvfb, openbox, xdotool and
# ImageMagick (installed when missing). Takes minutes: make test alone is 16 or
# more on two cores. Not part of make test.
#
# Environment:
#   FRESH_DIR=DIR        scratch folder (default: a new one under /var/tmp), removed at the end
#   FRESH_KEEP=1         keep the scratch folder (the trees) for a look
#   FRESH_SKIP_TEST=1    leave out the README's test command (the summary says so)
#   FRESH_SKIP_RUN=1     leave out the run command (the summary says so); ./make.sh deb still builds
#   FRESH_TEST_ARGS=...  appended to the test command, e.g. FUZZ_SECONDS=10 (the summary says so)
#   FRESH_BASE=DIR       copy this debootstrapped tree instead of running debootstrap (for
#                        working on this script; the summary says so)
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/.." && pwd)
[ "$(id -u)" -eq 0 ] || { echo "fresh_machine_check: run as root (debootstrap, chroot)" >&2; exit 2; }

"$repo/tools/need_packages.sh" debootstrap xvfb openbox xdotool imagemagick x11-utils git || exit 2

scratch=${FRESH_DIR:-$(mktemp -d /var/tmp/gobblestamp-fresh.XXXXXX)}
mkdir -p "$scratch"
tree=$scratch/tree      # the quick start, then dpkg -i
clean=$scratch/clean    # nothing but git, then apt install of the package
logs=$scratch/logs
mkdir -p "$logs"
summary=()
failed=0
mounted=()
xvfb_up=""

note() { printf '\n=== %s\n' "$*"; }
result() {   # result NAME STATUS DETAIL
  summary+=("$(printf '%-44s %-7s %s' "$1" "$2" "${3:-}")")
  [ "$2" = FAIL ] && failed=1
  printf -- '--- %s: %s %s\n' "$1" "$2" "${3:-}"
}

cleanup() {
  local i
  [ -n "$xvfb_up" ] && xvfb_stop
  for t in "$tree" "$clean"; do
    [ -d "$t/proc" ] || continue
    # Whatever still runs inside the tree (a game that did not close) goes first.
    for p in /proc/[0-9]*; do
      [ "$(readlink "$p/root" 2>/dev/null)" = "$t" ] && kill -9 "${p#/proc/}" 2>/dev/null
    done
  done
  unmount_all
  if [ "${FRESH_KEEP:-0}" = 1 ]; then
    echo "kept: $scratch"
  else
    rm -rf "$scratch"
  fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM   # the cleanup runs on these too

unmount_all() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}"
  done
  mounted=()
}

mount_into() {   # mount_into TREE: what a booted system would have, plus the host's X socket
  local t=$1
  mount -t proc proc "$t/proc" && mounted+=("$t/proc")
  mount -t sysfs sys "$t/sys" && mounted+=("$t/sys")
  mount --bind /dev "$t/dev" && mounted+=("$t/dev")
  mount --bind /dev/pts "$t/dev/pts" && mounted+=("$t/dev/pts")
  mkdir -p "$t/tmp/.X11-unix"
  mount --bind /tmp/.X11-unix "$t/tmp/.X11-unix" && mounted+=("$t/tmp/.X11-unix")
  cp /etc/resolv.conf "$t/etc/resolv.conf"
}

# as_root TREE CMD / as_player TREE CMD: a login-like environment inside the tree.
as_root() {
  chroot "$1" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive /bin/bash -c "$2"
}
# The player gets the PATH Debian gives every user (/etc/profile), games included.
as_player() {
  chroot "$1" /usr/sbin/runuser -u player -- /usr/bin/env -i HOME=/home/player USER=player LOGNAME=player \
    PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games LANG=C.UTF-8 DISPLAY="${DISPLAY:-}" /bin/bash -c "$2"
}

# --- the virtual display on this machine, shared into the trees -------------------------
# A 640 x 480 screen with a window manager (tools/xvfb_session.sh), so the
# game's full-screen window is the whole screen.
. "$repo/tools/xvfb_session.sh"
display_start() { xvfb_start 640 480 && xvfb_up=1; }

# shows_title SHOT: the title menu is on screen when at most 3 % of the pixels
# differ clearly from the README's picture of it (it matches exactly when the
# pointer has not moved).
shows_title() {
  local differ
  differ=$(compare -metric AE -fuzz 12% "$1" "$repo/docs/screen_title.png" null: 2>&1 >/dev/null) || true
  differ=${differ%%[!0-9]*}
  [ -n "$differ" ] && [ "$differ" -lt $((640 * 480 * 3 / 100)) ]
}

# wait_title SECONDS: polls the screen; sets title_after to the seconds it took.
wait_title() {
  local i
  for ((i = 1; i <= $1; i++)); do
    sleep 1
    import -window root "$logs/screen.png" 2>/dev/null || continue
    if shows_title "$logs/screen.png"; then title_after=$i; return 0; fi
  done
  return 1
}

# --- 1. two fresh trees --------------------------------------------------------------------
mirror=$(awk '/^URIs:/ {u = $2} /^Suites:/ {for (i = 2; i <= NF; i++) if ($i == "bookworm") {print u; exit}}' \
  /etc/apt/sources.list.d/debian.sources)
note "fresh Debian 12 trees in $scratch (mirror from /etc/apt/sources.list.d/debian.sources: $mirror)"
start=$SECONDS
if [ -n "${FRESH_BASE:-}" ]; then
  cp -a "$FRESH_BASE" "$tree" && ok=1 || ok=0
  base_how="copied from FRESH_BASE=$FRESH_BASE"
else
  debootstrap --variant=minbase bookworm "$tree" "$mirror" >"$logs/debootstrap.log" 2>&1 && ok=1 || ok=0
  base_how="debootstrap --variant=minbase bookworm"
fi
if [ $ok = 1 ]; then
  result "fresh tree ($base_how)" ok "$((SECONDS - start)) s"
else
  result "fresh tree ($base_how)" FAIL "see $logs/debootstrap.log"
  exit 1
fi
# What a new user has: git to clone with. The tree without the mounts is
# copied for the package's own test before anything else lands in it.
mount_into "$tree"
# Certificate authorities this machine adds to the system's (a network that
# inspects TLS trusts its own): a new machine on the same network has them, and
# npm in the tree needs them to reach its registry.
extra_cas=""
if compgen -G "/usr/local/share/ca-certificates/*.crt" >/dev/null; then
  mkdir -p "$tree/usr/local/share/ca-certificates"
  cp /usr/local/share/ca-certificates/*.crt "$tree/usr/local/share/ca-certificates/"
  extra_cas=" && apt-get install -y -qq ca-certificates >/dev/null && update-ca-certificates >/dev/null \
    && echo cafile=/etc/ssl/certs/ca-certificates.crt >/etc/npmrc"
fi
as_root "$tree" "apt-get update -qq && apt-get install -y -qq git >/dev/null$extra_cas && useradd -m -s /bin/bash player" \
  >"$logs/setup.log" 2>&1 || { result "git and the user player" FAIL "see $logs/setup.log"; exit 1; }
unmount_all
cp -a "$tree" "$clean" || { result "copy of the git-only tree" FAIL; exit 1; }
mount_into "$tree"
mount_into "$clean"
# The quick start's user has sudo as a desktop install sets it up (the password
# prompt waived, since nobody is there to type it).
as_root "$tree" "apt-get install -y -qq sudo >/dev/null && echo 'player ALL=(ALL) NOPASSWD: ALL' >/etc/sudoers.d/player" \
  >>"$logs/setup.log" 2>&1 || { result "sudo for the player" FAIL "see $logs/setup.log"; exit 1; }
result "git, the user player (and sudo)" ok "make: $(as_root "$tree" 'command -v make || echo missing')"

# --- 2. a clean clone of this repository's HEAD ---------------------------------------------
head=$(git -C "$repo" rev-parse HEAD)
rm -rf "$scratch/clone"
git clone -q --no-local "$repo" "$scratch/clone" && git -C "$scratch/clone" checkout -q "$head" \
  && cp -a "$scratch/clone" "$tree/home/player/gobblestamp" && chroot "$tree" chown -R player:player /home/player/gobblestamp \
  || { result "clean clone of $head" FAIL; exit 1; }
rm -rf "$scratch/clone"
result "clean clone" ok "${head:0:12} ($(git -C "$repo" log -1 --format=%s "$head" | cut -c1-60))"

# The quick start as the README writes it: the indented lines of its first code block.
mapfile -t quick < <(awk '/^## /{if (seen) exit} /^    [^ ]/{seen = 1; sub(/^    /, ""); sub(/ *#.*/, ""); print}' "$repo/README.md")
run_cmd="" test_cmd=""
for c in "${quick[@]}"; do
  case "$c" in *" run"|*" run "*) run_cmd=$c ;; *" test"|*" test "*) test_cmd=$c ;; esac
done
note "README quick start: ${quick[*]/%/;}"
[ -n "$run_cmd" ] && [ -n "$test_cmd" ] || { result "quick start found in README" FAIL "${quick[*]}"; exit 1; }

display_start || { result "virtual display" FAIL; exit 1; }

# --- 3. the run command: builds, then the title menu on the display ------------------------------
if [ "${FRESH_SKIP_RUN:-0}" = 1 ]; then
  result "run command ($run_cmd)" SKIPPED "FRESH_SKIP_RUN=1"
else
note "as player in ~/gobblestamp: $run_cmd   (DISPLAY=$DISPLAY)"
start=$SECONDS
as_player "$tree" "cd ~/gobblestamp && SDL_VIDEODRIVER=x11 $run_cmd" >"$logs/run.log" 2>&1 &
run_pid=$!
# The build comes first: wait for the game's window, then for the title menu.
title_after=""
for ((i = 0; i < 1800; i++)); do
  kill -0 "$run_pid" 2>/dev/null || break
  xdotool search --name '^Gobblestamp$' >/dev/null 2>&1 && break
  sleep 1
done
built_after=$((SECONDS - start))
if xdotool search --name '^Gobblestamp$' >/dev/null 2>&1 && wait_title 60; then
  cp "$logs/screen.png" "$logs/run_title.png"
  xdotool key Escape   # the title menu's Escape quits
  for ((i = 0; i < 100; i++)); do kill -0 "$run_pid" 2>/dev/null || break; sleep 0.1; done
  if wait "$run_pid"; then
    result "run command: title menu shown" ok "window after ${built_after} s (build included), title ${title_after} s later, Escape quit it (exit 0)"
  else
    result "run command: title menu shown" FAIL "title seen, but the command failed; see $logs/run.log"
  fi
else
  import -window root "$logs/run_last.png" 2>/dev/null
  kill "$run_pid" 2>/dev/null; wait "$run_pid" 2>/dev/null
  result "run command: title menu shown" FAIL "no title menu; see $logs/run.log and $logs/run_last.png"
fi
tail -5 "$logs/run.log" | sed 's/^/    /'
# make run installs only what building the game needs.
extra=$(as_root "$tree" 'for p in libgtest-dev libbenchmark-dev libpixman-1-dev clang libclang-rt-14-dev; do
  dpkg-query -W -f="\${Status}" $p 2>/dev/null | grep -q "install ok installed" && echo -n "$p "; done')
if [ -z "$extra" ]; then
  result "run command installed no test tools" ok
else
  result "run command installed no test tools" FAIL "$extra"
fi
fi

# --- 4. the test command --------------------------------------------------------------------
if [ "${FRESH_SKIP_TEST:-0}" = 1 ]; then
  result "test command ($test_cmd)" SKIPPED "FRESH_SKIP_TEST=1"
else
  cmd="$test_cmd${FRESH_TEST_ARGS:+ $FRESH_TEST_ARGS}"
  note "as player in ~/gobblestamp: $cmd"
  start=$SECONDS
  if as_player "$tree" "cd ~/gobblestamp && $cmd" >"$logs/test.log" 2>&1; then
    status=ok
  else
    status=FAIL
  fi
  counts=$(grep -E "tests passed|tests failed" "$logs/test.log" | sed 's/^/ /' | tr -d '\n')
  result "test command ($cmd)" $status "$(((SECONDS - start) / 60)) min$counts"
  grep -E "tests passed|tests failed|Failed|fuzz|FAIL" "$logs/test.log" | tail -12 | sed 's/^/    /'
fi

# --- 5. the package ------------------------------------------------------------------------------
note "as player: ./make.sh deb"
if as_player "$tree" "cd ~/gobblestamp && ./make.sh deb" >"$logs/deb.log" 2>&1; then
  deb=$(ls "$tree"/home/player/gobblestamp/build/deb/*.deb 2>/dev/null | head -1)
fi
if [ -n "${deb:-}" ]; then
  result "./make.sh deb" ok "$(basename "$deb"), Depends: $(dpkg-deb -f "$deb" Depends)"
else
  result "./make.sh deb" FAIL "see $logs/deb.log"
  exit 1
fi
cp "$deb" "$scratch/gobblestamp.deb"

# in_tree_pid TREE NAME: the process of that name running inside the tree.
in_tree_pid() {
  local p
  for p in /proc/[0-9]*; do
    [ "$(readlink "$p/root" 2>/dev/null)" = "$1" ] && [ "$(cat "$p/comm" 2>/dev/null)" = "$2" ] && { echo "${p#/proc/}"; return; }
  done
}

# play_installed TREE HOW: the installed game started by the player from the
# home folder and closed (SIGTERM is SDL's close request); checks its saves.
play_installed() {
  local t=$1 how=$2 pid i shot
  as_root "$t" 'rm -rf /home/player/.local/share/gobblestamp; find /usr/share/gobblestamp -type f | sort | xargs md5sum' \
    >"$logs/install_before.txt"
  as_player "$t" "cd ~ && exec env $how gobblestamp" >"$logs/installed_game.log" 2>&1 &
  pid=$!
  local shown=""
  if [ "$how" = "SDL_VIDEODRIVER=x11" ]; then
    wait_title 60 && shown="title menu after ${title_after} s; "
    cp "$logs/screen.png" "$logs/installed_title.png" 2>/dev/null
  else
    sleep 5
  fi
  # SIGTERM straight to the game (runuser would pass it on, then kill the game
  # if it took long to save), once SDL catches it and makes it a close request.
  local game="" mask
  for ((i = 0; i < 100; i++)); do
    game=$(in_tree_pid "$t" gobblestamp)
    if [ -n "$game" ]; then
      mask=$(awk '/^SigCgt:/{print $2}' "/proc/$game/status" 2>/dev/null) || mask=0
      (( (16#${mask:-0} >> 14) & 1 )) && break
    fi
    sleep 0.1
  done
  [ -n "$game" ] && kill -TERM "$game"
  for ((i = 0; i < 300; i++)); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  wait "$pid"; local rc=$?
  local saves
  saves=$(as_root "$t" 'cd /home/player/.local/share/gobblestamp 2>/dev/null && for f in hiscore.dat anaglyph3d.dat; do
    [ -f $f ] && echo -n "$f($(stat -c %U $f),$(stat -c %s $f) bytes) "; done')
  as_root "$t" 'find /usr/share/gobblestamp -type f | sort | xargs md5sum' >"$logs/install_after.txt"
  if [ $rc -eq 0 ] && [[ "$saves" == *hiscore.dat*anaglyph3d.dat* ]] && cmp -s "$logs/install_before.txt" "$logs/install_after.txt" \
     && { [ "$how" != "SDL_VIDEODRIVER=x11" ] || [ -n "$shown" ]; }; then
    echo "ok|${shown}exit $rc, saves in ~/.local/share/gobblestamp: $saves; install unchanged"
  else
    echo "FAIL|exit $rc, ${shown}saves: ${saves:-none}; stderr: $(head -c 300 "$logs/installed_game.log")"
  fi
}

remove_package() {   # remove_package TREE: dpkg -r; none of the package's files may stay
  local t=$1 files left
  files=$(as_root "$t" 'dpkg -L gobblestamp' | while read -r f; do [ -f "$t$f" ] && echo "$f"; done)
  as_root "$t" 'dpkg -r gobblestamp' >"$logs/remove.log" 2>&1 || { echo "FAIL|dpkg -r failed: $(tail -2 "$logs/remove.log")"; return; }
  left=$(for f in $files; do [ -e "$t$f" ] && echo -n "$f "; done)
  [ -d "$t/usr/share/gobblestamp" ] && left+="/usr/share/gobblestamp/ "
  if [ -z "$left" ]; then echo "ok|$(echo "$files" | wc -l) files removed, none left"; else echo "FAIL|left behind: $left"; fi
}

note "dpkg -i in the quick-start tree"
cp "$deb" "$tree/tmp/gobblestamp.deb"
if as_root "$tree" 'dpkg -i /tmp/gobblestamp.deb' >"$logs/dpkg_i.log" 2>&1; then
  result "dpkg -i (quick-start tree)" ok
  IFS='|' read -r st detail < <(play_installed "$tree" "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy")
  result "installed game, headless (quick-start tree)" "$st" "$detail"
  IFS='|' read -r st detail < <(remove_package "$tree")
  result "dpkg -r (quick-start tree)" "$st" "$detail"
else
  result "dpkg -i (quick-start tree)" FAIL "see $logs/dpkg_i.log"
fi

note "apt-get install of the package in a tree with nothing but git"
cp "$deb" "$clean/tmp/gobblestamp.deb"
if as_root "$clean" 'apt-get install -y -qq /tmp/gobblestamp.deb' >"$logs/apt_install.log" 2>&1; then
  result "apt-get install ./gobblestamp.deb (tree with only git)" ok "$(grep -c '^Setting up' "$logs/apt_install.log") packages set up"
  IFS='|' read -r st detail < <(play_installed "$clean" "SDL_VIDEODRIVER=x11")
  result "installed game on the display (tree with only git)" "$st" "$detail"
  IFS='|' read -r st detail < <(remove_package "$clean")
  result "dpkg -r (tree with only git)" "$st" "$detail"
else
  result "apt-get install ./gobblestamp.deb (tree with only git)" FAIL "see $logs/apt_install.log"
fi

note "summary"
printf '%s\n' "${summary[@]}"
if [ $failed = 0 ]; then echo "fresh_machine_check: PASS"; else echo "fresh_machine_check: FAIL (logs in $logs; FRESH_KEEP=1 keeps them)"; fi
exit $failed
