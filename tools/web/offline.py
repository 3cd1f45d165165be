#!/usr/bin/env python3
"""The web build for offline play and for publishing.

  offline.py sw TEMPLATE OUTDIR FILE...
      Writes OUTDIR/sw.js from TEMPLATE (web/sw.js) with the build's files
      (names relative to OUTDIR) and their SHA-256 sums, and the build's hash
      (of all of them) that names its cache.
  offline.py dist BUILD_DIR DEST
      Copies sw.js and every file it names from BUILD_DIR into the folder DEST
      (emptied first), adds a gzip copy (NAME.gz) of each file it makes at least
      10 % smaller, for hosts that serve those to browsers that accept them, and
      packs the folder into DEST.zip. Both come out the same bytes for the same
      build.
"""
import gzip
import hashlib
import json
import os
import re
import shutil
import sys
import zipfile

MARK = "const BUILD = {/* written by the build */};"
ZIP_TIME = (1980, 1, 1, 0, 0, 0)


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def write_sw(template, outdir, names):
    files = {name: sha256(os.path.join(outdir, name)) for name in sorted(names)}
    build = hashlib.sha256("".join(f"{n} {s}\n" for n, s in files.items()).encode()).hexdigest()[:16]
    with open(template, encoding="utf-8") as f:
        text = f.read()
    if MARK not in text:
        sys.exit(f"offline.py: {template} lacks the line {MARK!r}")
    text = text.replace(MARK, "const BUILD = " + json.dumps({"hash": build, "files": files}, indent=1) + ";")
    with open(os.path.join(outdir, "sw.js"), "w", encoding="utf-8") as f:
        f.write(text)


def build_files(build_dir):
    with open(os.path.join(build_dir, "sw.js"), encoding="utf-8") as f:
        m = re.search(r"^const BUILD = (\{.*?\});$", f.read(), re.S | re.M)
    if not m:
        sys.exit(f"offline.py: {build_dir}/sw.js names no files (build the page first)")
    return sorted(json.loads(m.group(1))["files"]) + ["sw.js"]


def dist(build_dir, dest):
    names = build_files(build_dir)
    if os.path.isdir(dest):
        shutil.rmtree(dest)
    written = []
    for name in names:
        target = os.path.join(dest, name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copyfile(os.path.join(build_dir, name), target)
        written.append(name)
        with open(target, "rb") as f:
            data = f.read()
        packed = gzip.compress(data, compresslevel=9, mtime=0)
        if len(packed) <= 0.9 * len(data):
            with open(target + ".gz", "wb") as f:
                f.write(packed)
            written.append(name + ".gz")
    with zipfile.ZipFile(dest + ".zip", "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        for name in sorted(written):
            info = zipfile.ZipInfo(name, ZIP_TIME)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0o644 << 16
            with open(os.path.join(dest, name), "rb") as f:
                z.writestr(info, f.read())
    total = sum(os.path.getsize(os.path.join(dest, n)) for n in written if not n.endswith(".gz"))
    print(f"{dest}/: {len(names)} files, {total} bytes (and gzip copies); {dest}.zip: {os.path.getsize(dest + '.zip')} bytes")


def main(argv):
    if len(argv) >= 4 and argv[1] == "sw":
        write_sw(argv[2], argv[3], argv[4:])
    elif len(argv) == 4 and argv[1] == "dist":
        dist(argv[2], argv[3])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
