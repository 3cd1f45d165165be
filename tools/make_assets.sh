#!/bin/sh
# Regenerates every picture and sound of the game from the sources in tools/art and tools/sound:
#   assets/plonk_sf1.png plonk_bg1.png mpointer.png bqlogo.png   (tools/art/*.svg, compose.py)
#   data/throw.ogg dropout.ogg stabed.ogg trashed.ogg gover.ogg factory.ogg   (tools/sound)
#   docs/sheet.png docs/scene.png                                 (tools/preview_assets.py)
#   dist/icons/gobblestamp.svg, dist/icons/SIZE/gobblestamp.png   (tools/art/make_icons.sh)
# The results are committed, so building the game needs none of this.
#
# Debian packages it needs: librsvg2-bin (rsvg-convert), python3-pil (Debian's /usr/bin/python3),
# sox, libsox-fmt-base, vorbis-tools (oggenc), fonts-play and fonts-dejavu-core (the lettering
# of the title and the logo), python3-fonttools (the font's subset) and zopfli (the pictures'
# packing). Re-running it reproduces the same files.
set -eu

ROOT=$(cd "$(dirname "$0")/.." && pwd)
PY=/usr/bin/python3
for tool in rsvg-convert sox oggenc zopflipng; do
  command -v "$tool" >/dev/null || { echo "make_assets: $tool is missing (see the package list in $0)" >&2; exit 1; }
done
"$PY" -c "import PIL" 2>/dev/null || { echo "make_assets: $PY has no PIL (apt-get install python3-pil)" >&2; exit 1; }
"$PY" -c "import fontTools" 2>/dev/null || { echo "make_assets: $PY has no fontTools (apt-get install python3-fonttools)" >&2; exit 1; }
[ -f /usr/share/fonts/truetype/play/Play-Bold.ttf ] || { echo "make_assets: the Play font is missing (apt-get install fonts-play)" >&2; exit 1; }

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

echo "font"
# The game's font is Play Bold from fonts-play cut down to the characters the game draws
# (tools/art/subset_font.py), stored under the name the game loads, with its licence (SIL OFL 1.1)
# taken from the package's copyright file beside it. The licence reserves the name "Play" for
# unmodified versions, so the subset carries a name of its own.
"$PY" "$ROOT/tools/art/subset_font.py" /usr/share/fonts/truetype/play/Play-Bold.ttf "$ROOT/assets/altamontenf.ttf"
{
  echo "assets/altamontenf.ttf is \"Gobblestamp Sans Bold\", a subset of Play Bold from the Debian package"
  echo "fonts-play: its printable ASCII characters with their outlines, hinting and metrics unchanged,"
  echo "renamed because the licence below reserves the font's name for unmodified versions."
  echo
  sed -n '/^Files: Play-\*.ttf/,/^Files: debian/p' /usr/share/doc/fonts-play/copyright \
    | sed '$d' | sed -e 's/^ //' -e 's/^\.$//'
} >"$ROOT/assets/altamontenf.LICENSE"

echo "pictures"
"$PY" "$ROOT/tools/art/compose.py" "$ROOT/assets"
# The same pixels, packed tighter (checked pixel by pixel).
"$PY" "$ROOT/tools/art/repack_png.py" "$ROOT/assets/plonk_sf1.png" "$ROOT/assets/plonk_bg1.png" \
  "$ROOT/assets/mpointer.png" "$ROOT/assets/bqlogo.png"

echo "sounds"
mkdir -p "$ROOT/data"
"$PY" "$ROOT/tools/sound/synth.py" dry "$WORK"
# The room each sound is heard in: sox reverb reverberance, HF damping, room scale.
room() {
  case "$1" in
    throw)   echo "pad 0 0.3 reverb 15 60 30" ;;
    dropout) echo "pad 0 0.3 reverb 20 50 35" ;;
    stabed)  echo "pad 0 0.4 reverb 20 50 30" ;;
    trashed) echo "pad 0 0.3 reverb 25 50 40" ;;
    gover)   echo "pad 0 0.8 reverb 35 50 50" ;;
    factory) echo "reverb 45 50 80" ;;
  esac
}
serial=1
for name in throw dropout stabed trashed gover factory; do
  # -R and -D: fixed seeds and no dither, so every run writes the same samples.
  # shellcheck disable=SC2046
  sox -R -D -q "$WORK/$name.wav" -b 24 -t wavpcm "$WORK/$name.wet.wav" highpass 25 $(room "$name")
  "$PY" "$ROOT/tools/sound/synth.py" finish "$name" "$WORK/$name.wet.wav" "$WORK/$name.done.wav"
  # A fixed stream serial keeps the Ogg file the same from run to run.
  oggenc -Q -q 6 -s "$serial" -o "$ROOT/data/$name.ogg" "$WORK/$name.done.wav"
  serial=$((serial + 1))
done

echo "icons"
"$ROOT/tools/art/make_icons.sh"

echo "previews"
"$PY" "$ROOT/tools/preview_assets.py" "$ROOT"
