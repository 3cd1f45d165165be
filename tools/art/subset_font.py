#!/usr/bin/python3
"""Cuts the game's font down to the characters the game can draw.

    subset_font.py SOURCE.ttf OUT.ttf

Every text the game draws is printable ASCII (its labels, menu rows and
numbers), so the font keeps U+0020..U+007E with their outlines, hinting and
metrics as they are: FreeType draws the same pixels, and the program (and
the page that downloads it) carries about a fifth of the font. The tables
FreeType does not read for that (kerning, which the game does not apply, and
the layout tables of other systems) go. The font's licence reserves its name
for unmodified versions, so the cut keeps the copyright and licence records
and takes a name of its own.

Needs Debian's python3-fonttools. The output is the same on every run.
"""
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

FAMILY = "Gobblestamp Sans"
STYLE = "Bold"
# name ID -> the new font's name in that record: family, unique ID, full name,
# PostScript name. Every other record (copyright, trademark, maker, licence)
# is kept as the original has it.
NAMES = {
    1: FAMILY,
    3: f"{FAMILY} {STYLE}: printable ASCII subset",
    4: f"{FAMILY} {STYLE}",
    6: f"{FAMILY.replace(' ', '')}-{STYLE}",
}


def main(src, out):
    options = subset.Options()
    options.hinting = True
    options.notdef_outline = True
    options.recalc_bounds = False
    options.recalc_timestamp = False
    options.prune_unicode_ranges = False
    options.layout_features = []
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.drop_tables += ["kern", "morx", "feat", "prop", "FFTM"]
    font = TTFont(src)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=range(0x20, 0x7F))
    subsetter.subset(font)
    name = font["name"]
    # The feature names (256 and up) named the dropped layout tables' features.
    name.names = [r for r in name.names if r.nameID < 256]
    for record in name.names:
        if record.nameID in NAMES:
            record.string = NAMES[record.nameID]
    font.save(out)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
