"""Measures the game's sounds as a listener meets them, and prints Markdown tables.

    /usr/bin/python3 tools/sound/measure.py [DATA_FOLDER]      (default: data/ beside tools/)

Needs sox (with libsox-fmt-base, to decode Ogg Vorbis) and python3-numpy.

Per file: length; peak (dBFS); the loudest 100 ms A-weighted (RMS in dB below a full-scale
square wave, A-weighting 0 dB at 1 kHz); the attack, when the 5 ms RMS envelope first reaches
half its maximum (-6 dB); and for the factory loop the share of its energy below 220 Hz and the
mains hum (within 3 Hz of 50, 100, ... 400 Hz): its RMS level and its share of the energy.

The overlaps are mixed as the game's mixer mixes them: 16-bit samples added at full volume, the
loop at full volume too, through the same soft limiter. Effects that start in the same frame
start together; for the others every start is tried in steps of one frame (1/60 s) and the
loudest alignment is kept: the throw 0..0.5 s before the stab, the bin at any point of the stab,
the factory loop at any point of its period, and the game-over jingle (the loop stops as it starts)
from 0.5 s before the stab to its end. "over" counts the samples of the sum past full
scale (what a hard clamp would cut), "eased" the samples the limiter changed, "clipped" the
samples that come out at full scale.
"""
import math
import os
import subprocess
import sys

import numpy as np

RATE = 44100
FRAME = RATE // 60            # one game frame
EFFECTS = ("throw", "dropout", "stabed", "trashed", "gover")

# The mixer's output stage (src/platform/sound/soft_limiter.h), on whole arrays.
THRESHOLD = 24576
CEILING = 32767


def soft_limit(x):
    x = x.astype(np.int64)
    a = np.abs(x)
    e = np.maximum(a - THRESHOLD, 0)
    r = CEILING - THRESHOLD
    y = np.where(a <= THRESHOLD, a, THRESHOLD + (r * e + (r + e) // 2) // (r + e))
    return np.sign(x) * y


def decode(path):
    """16-bit mono samples, as the game's decoder gives them."""
    raw = subprocess.run(["sox", path, "-t", "raw", "-e", "signed", "-b", "16", "-c", "1",
                          "-r", str(RATE), "-"], check=True, capture_output=True).stdout
    return np.frombuffer(raw, dtype="<i2").astype(np.int64)


def db(x):
    return 20 * math.log10(x) if x > 0 else float("-inf")


def a_weight(f):
    f2 = np.asarray(f, dtype=float) ** 2
    num = (12194.0 ** 2) * f2 ** 2
    den = (f2 + 20.6 ** 2) * np.sqrt((f2 + 107.7 ** 2) * (f2 + 737.9 ** 2)) * (f2 + 12194.0 ** 2)
    with np.errstate(divide="ignore", invalid="ignore"):
        gain = np.where(f2 > 0, num / den, 0.0)
    return gain / 0.7943282347242815   # +2.0 dB: 0 dB at 1 kHz


def loudest_100ms_a(x):
    s = x / 32768.0
    n = len(s) + RATE   # room for the weighting's ring at the ends
    spec = np.fft.rfft(s, n)
    weighted = np.fft.irfft(spec * a_weight(np.fft.rfftfreq(n, 1.0 / RATE)), n)
    w = RATE // 10
    power = np.convolve(weighted ** 2, np.ones(w) / w, mode="valid")
    return 10 * math.log10(max(power.max(), 1e-20))


def attack_ms(x):
    w = RATE // 200
    env = np.sqrt(np.convolve((x / 32768.0) ** 2, np.ones(w) / w, mode="full")[:len(x)])
    first = int(np.argmax(env >= 0.5 * env.max()))
    return 1000.0 * first / RATE


def band_shares(x):
    spec = np.abs(np.fft.rfft(x / 32768.0)) ** 2
    f = np.fft.rfftfreq(len(x), 1.0 / RATE)
    total = spec[1:].sum()
    low = spec[(f > 0) & (f < 220)].sum() / total
    hum = np.zeros_like(f, dtype=bool)
    for k in range(1, 9):
        hum |= np.abs(f - 50 * k) <= 3
    # Parseval for a one-sided spectrum: the hum's mean square is 2 * its bins / N^2.
    return low, spec[hum].sum() / total, 2 * spec[hum].sum() / len(x) ** 2


def mix(parts, length=None):
    """Adds (samples, start, loop) at unity gain over `length` samples."""
    if length is None:
        length = max(start + len(s) for s, start, loop in parts if not loop)
    acc = np.zeros(length, dtype=np.int64)
    for s, start, loop in parts:
        if loop:
            idx = (np.arange(length) - start) % len(s)
            acc += s[idx]
        else:
            end = min(length, start + len(s))
            acc[start:end] += s[:end - start]
    return acc


def worst(base, candidates):
    """The loudest of the mixes of `base` with each candidate alignment."""
    best = None
    for parts in candidates:
        acc = mix(base + parts)
        top = int(np.abs(acc).max())
        if best is None or top > best[0]:
            best = (top, parts, acc)
    return best


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "data")
    s = {name: decode(os.path.join(folder, name + ".ogg")) for name in EFFECTS + ("factory",)}

    print("| sound | length s | peak dBFS | loudest 100 ms, A, dB | attack ms | energy < 220 Hz | mains hum, dB (share) |")
    print("|---|---:|---:|---:|---:|---:|---:|")
    for name in EFFECTS + ("factory",):
        x = s[name]
        low = hum = "-"
        if name == "factory":
            lo, hu, ms = band_shares(x)
            low, hum = "%.0f %%" % (100 * lo), "%.1f dB (%.0f %%)" % (10 * math.log10(ms), 100 * hu)
        print("| %s | %.2f | %.1f | %.1f | %.1f | %s | %s |" % (
            name, len(x) / RATE, db(np.abs(x).max() / 32768.0), loudest_100ms_a(x), attack_ms(x),
            low, hum))

    print()
    print("| overlap, everything at full volume | sum peak dBFS | over | eased | out peak dBFS | clipped |")
    print("|---|---:|---:|---:|---:|---:|")
    stab = [(s["stabed"], 0, False), (s["dropout"], 0, False)]
    lead = 30 * FRAME   # the latest a throw can precede the stab here
    throws = [[(s["throw"], lead - k * FRAME, False)] for k in range(31)]
    stab_late = [(x, lead, loop) for x, _, loop in stab]
    rows = [("stab + dropout", stab, [[]])]
    rows.append(("throw + stab + dropout", stab_late, throws))
    top, parts, _ = worst(stab_late, throws)
    three = stab_late + parts
    bins = [[(s["trashed"], lead + k * FRAME, False)] for k in range(-6, len(s["stabed"]) // FRAME)]
    top, parts, _ = worst(three, bins)
    rows.append(("throw + stab + dropout + trashed", three, bins))
    four = three + parts
    loop = s["factory"]
    phases = [[(loop, -k * FRAME, True)] for k in range(len(loop) // FRAME)]
    rows.append(("the four + factory loop", four, phases))
    # Time up: the jingle starts as the loop stops, and the last tick may still stab and drop.
    jingles = [[(s["gover"], lead + k * FRAME, False)] for k in range(-30, len(s["stabed"]) // FRAME)]
    rows.append(("the four + gover (time up)", four, jingles))
    for label, base, candidates in rows:
        top, parts, acc = worst(base, candidates)
        out = soft_limit(acc)
        print("| %s | %+.1f | %d | %d | %+.1f | %d |" % (
            label, db(top / 32768.0), int((np.abs(acc) > 32767).sum()), int((out != acc).sum()),
            db(np.abs(out).max() / 32768.0), int((np.abs(out) >= 32767).sum())))


if __name__ == "__main__":
    main()
