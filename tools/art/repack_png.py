#!/usr/bin/python3
"""Recompresses PNG files losslessly, in place, with zopflipng.

    repack_png.py FILE.png...

The game's pictures are noisy textures that a PNG writer's own deflate packs
poorly; zopfli's slower search packs the same pixels 9 to 14 % smaller, which
the program and the web download carry. Each result is decoded and compared
with the original pixel by pixel, and kept only when every pixel is the same,
the bit depth and colour type are the original's (the assets' test holds the
pictures to 8-bit RGB) and the file is smaller.

Needs Debian's zopfli and python3-pil (run as /usr/bin/python3). zopflipng is
deterministic, so the same input gives the same file.
"""
import os
import shutil
import subprocess
import sys
import tempfile

from PIL import Image


def pixels(path):
    with Image.open(path) as im:
        return im.size, im.convert("RGBA").tobytes()


def depth_and_colour_type(path):
    with open(path, "rb") as f:
        return f.read(26)[24:26]


def repack(path):
    fd, tmp = tempfile.mkstemp(suffix=".png", dir=os.path.dirname(os.path.abspath(path)))
    os.close(fd)
    try:
        subprocess.run(["zopflipng", "-y", "--iterations=15", "--filters=01234mepb", path, tmp],
                       check=True, stdout=subprocess.DEVNULL)
        before, after = os.path.getsize(path), os.path.getsize(tmp)
        if pixels(tmp) != pixels(path):
            sys.exit(f"repack_png: {path}: zopflipng changed the pixels")
        if after < before and depth_and_colour_type(tmp) == depth_and_colour_type(path):
            shutil.copymode(path, tmp)  # mkstemp made it private
            os.replace(tmp, path)
            print(f"{path}: {before} -> {after} bytes")
        else:
            print(f"{path}: {before} bytes, kept")
    finally:
        if os.path.exists(tmp):
            os.remove(tmp)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    for name in sys.argv[1:]:
        repack(name)
