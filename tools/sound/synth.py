"""Synthesises the game's sounds as WAV files, from nothing but arithmetic.

    /usr/bin/python3 synth.py dry OUT_FOLDER      raw takes: <name>.wav for every sound
    /usr/bin/python3 synth.py finish NAME IN OUT  an effect: its peak level and fades -> 16-bit WAV;
                                                  the factory loop: one settled period

make_assets.sh runs "dry", puts each take through sox for its room (reverb), then "finish"
and oggenc. Everything is deterministic: the noise comes from a fixed-seed generator.

The factory loop is built so that it repeats exactly: every tone has a whole number of cycles
in one period, every knock sits at a fixed place in it, and the noise is one period of noise
played again and again. The dry take holds several periods; after sox's filters and reverb
have settled, "finish" cuts out exactly one period, starting at a quiet zero crossing, so the
last sample runs into the first as smoothly as any two neighbours inside the loop.
"""
import math
import struct
import sys
import wave

RATE = 44100
TAU = 2 * math.pi

LOOP_SECONDS = 16.0           # one period of the factory loop: 8 strokes of the press, 2 s apart
LOOP_PERIODS = 3              # periods in the dry take; the cut is taken from the second
LOOP_CUT_PERIOD = 1
# Each effect's peak in dBFS. They are set by loudness, not by peak: the stab, the reward, is
# the loudest of the three that start together (throw, stab, dropout); a miss is quieter than a
# hit. All leave head-room so that sounds starting together sum below the mixer's limiter.
PEAK_DB = {"throw": -8.0, "dropout": -8.5, "stabed": -5.5, "trashed": -9.0, "gover": -5.5}
LOOP_PEAK = 0.4
LEAD = 0.0025                 # silence before an effect: the mixer's 2 ms start ramp runs over it
FADE_IN = 0.0005
FADE_OUT = 0.04


class Noise:
    """White noise in -1..1 from a 32-bit linear congruential generator with a fixed seed."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def __call__(self):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return self.state / 2147483648.0 - 1.0


class Svf:
    """Trapezoidal state-variable filter: low, band and high outputs, stable under modulation."""

    def __init__(self):
        self.ic1 = self.ic2 = 0.0

    def run(self, x, freq, q):
        g = math.tan(math.pi * min(freq, RATE * 0.45) / RATE)
        k = 1.0 / q
        a1 = 1.0 / (1.0 + g * (g + k))
        v3 = x - self.ic2
        v1 = a1 * self.ic1 + g * a1 * v3
        v2 = self.ic2 + g * v1
        self.ic1 = 2 * v1 - self.ic1
        self.ic2 = 2 * v2 - self.ic2
        return v2, v1, x - k * v1 - v2  # low, band, high


def seconds(n):
    return int(round(n * RATE))


def blank(duration):
    return [0.0] * seconds(duration)


def add(buf, start, samples, wrap=False):
    n = len(buf)
    for i, s in enumerate(samples):
        j = start + i
        if wrap:
            buf[j % n] += s
        elif j < n:
            buf[j] += s


def exp_env(t, decay):
    return math.exp(-t / decay)


def attack_decay(t, attack, decay):
    if t < attack:
        return t / attack
    return math.exp(-(t - attack) / decay)


def taper(samples, duration=0.01):
    """Lets a piece die to exactly zero over its last 10 ms, so that cutting it off never clicks."""
    n = len(samples)
    m = min(n, seconds(duration))
    for i in range(m):
        samples[n - 1 - i] *= 0.5 - 0.5 * math.cos(math.pi * i / m)
    return samples


def sweep_tone(duration, f0, f1, glide, decay, partials=((1, 1.0),), attack=0.002):
    """A tone whose pitch glides exponentially from f0 to f1 and dies away."""
    out, phase = [], 0.0
    for i in range(seconds(duration)):
        t = i / RATE
        f = f1 + (f0 - f1) * math.exp(-t / glide)
        phase += TAU * f / RATE
        s = sum(a * math.sin(phase * m) for m, a in partials)
        out.append(s * attack_decay(t, attack, decay))
    return taper(out)


def modes(duration, table, strike=0.0015):
    """Struck metal: a sum of decaying sine modes (frequency, amplitude, decay time)."""
    out = []
    for i in range(seconds(duration)):
        t = i / RATE
        s = 0.0
        for f, a, d in table:
            s += a * math.sin(TAU * f * t) * math.exp(-t / d)
        out.append(s * min(1.0, t / strike))
    return taper(out)


# --- the effects ---------------------------------------------------------------------------

def noise_burst(seed, duration, freq, q, envelope, kind="band", glide=None):
    """Filtered noise under an envelope; `glide(t)` may move the filter's centre over time."""
    noise, svf = Noise(seed), Svf()
    pick = {"low": 0, "band": 1, "high": 2}[kind]
    out = []
    for i in range(seconds(duration)):
        t = i / RATE
        f = glide(t) if glide else freq
        out.append(svf.run(noise(), f, q)[pick] * envelope(t))
    return taper(out)


def scaled(samples, gain):
    return [gain * s for s in samples]


def throw():
    """The fork leaving the hand: a short swish that is loudest at once and falls in pitch as it
    flies off, with a small metallic flick of the tines on release."""
    out = blank(0.3)
    swish = noise_burst(11, 0.26, 0, 1.6, lambda t: attack_decay(t, 0.006, 0.05),
                        glide=lambda t: 1500 + 4300 * math.exp(-t / 0.06))
    add(out, 0, swish)
    air = noise_burst(12, 0.3, 0, 0.7, lambda t: attack_decay(t, 0.01, 0.06),
                      glide=lambda t: 5000 + 4000 * math.exp(-t / 0.05))
    add(out, 0, scaled(air, 0.35))
    flick = modes(0.16, ((2380, 0.25, 0.045), (3890, 0.17, 0.03), (5630, 0.1, 0.02),
                         (7410, 0.05, 0.014)), strike=0.0008)
    add(out, 0, flick)
    return out


def dropout():
    """A turkey sliding out of the steel chute: a short scrape, the clunk of the chute's lip
    ringing briefly, and the damp thud of the bird landing on the belt."""
    out = blank(0.34)
    scrape = noise_burst(23, 0.05, 0, 2.5, lambda t: attack_decay(t, 0.004, 0.015),
                         glide=lambda t: 1800 + 1600 * t / 0.05)
    add(out, 0, scaled(scrape, 0.25))
    clunk = modes(0.22, ((412, 0.5, 0.045), (687, 0.38, 0.035), (1109, 0.26, 0.026),
                         (1583, 0.16, 0.02), (2240, 0.08, 0.014)), strike=0.001)
    add(out, seconds(0.003), clunk)
    thud = noise_burst(24, 0.16, 520, 0.9, lambda t: attack_decay(t, 0.003, 0.03))
    add(out, seconds(0.005), scaled(thud, 1.3))
    add(out, seconds(0.005), scaled(sweep_tone(0.16, 300, 190, 0.03, 0.035), 0.45))
    return out


def stabbed():
    """The hit, the reward: a sharp crack, a short wet squelch, and a bright two-note ding that
    rings out over the dropout it always comes with."""
    out = blank(0.7)
    noise, svf, crack_svf = Noise(37), Svf(), Svf()
    wet = []
    for i in range(seconds(0.18)):
        t = i / RATE
        n = noise()
        wobble = 1000 + 450 * math.sin(TAU * 31 * t) * math.exp(-t / 0.06)
        _, band, _ = svf.run(n, wobble, 4.0)
        squelch = 1.1 * band * attack_decay(t, 0.004, 0.04)
        _, _, high = crack_svf.run(n, 3000, 0.7)
        crack = 1.2 * high * exp_env(t, 0.005)
        wet.append(squelch + crack)
    add(out, 0, taper(wet))
    add(out, 0, scaled(sweep_tone(0.16, 160, 70, 0.02, 0.04, ((1, 1.0), (2, 0.3))), 0.5))

    def ding(f, amp, decay):
        # A small bell: the fundamental, its octave and a faint inharmonic shimmer.
        return scaled(modes(0.5, ((f, 1.0, decay), (2 * f, 0.35, decay * 0.6),
                                  (2.76 * f, 0.12, decay * 0.35))), amp)
    add(out, seconds(0.004), ding(1568.0, 0.42, 0.11))
    add(out, seconds(0.07), ding(2093.0, 0.5, 0.19))
    return out


def trashed():
    """A turkey clanging into the steel bin: struck-can modes, a thud, and a smaller rattle after,
    all dying away naturally within about two thirds of a second."""
    can = ((296, 0.55, 0.13), (299, 0.35, 0.14), (523, 0.42, 0.11), (781, 0.34, 0.09),
           (1107, 0.28, 0.075), (1493, 0.22, 0.06), (1944, 0.16, 0.05), (2467, 0.12, 0.04),
           (3108, 0.08, 0.03))
    out = blank(0.72)
    add(out, 0, modes(0.7, can))
    rattle = modes(0.5, tuple((f * 1.013, a * 0.4, d * 0.7) for f, a, d in can))
    add(out, seconds(0.11), rattle)
    add(out, seconds(0.18), scaled(modes(0.4, tuple((f * 0.994, a * 0.3, d * 0.5) for f, a, d in can)), 0.5))
    add(out, 0, scaled(sweep_tone(0.2, 120, 60, 0.03, 0.045), 0.8))
    hit = noise_burst(41, 0.05, 3500, 1.2, lambda t: exp_env(t, 0.006))
    add(out, 0, scaled(hit, 0.8))
    return out


def gover():
    """The end-of-game jingle: a bouncy brassy run down to a held major chord, with a mallet doubling."""
    def note(f, dur, amp):
        out = []
        for i in range(seconds(dur)):
            t = i / RATE
            bright = 1.0 + 5.0 * math.exp(-t / 0.08)
            s = 0.0
            for m in range(1, 10):
                s += math.sin(TAU * f * m * t) / m * math.exp(-(m - 1) / bright)
            vib = 1.0 + 0.04 * math.sin(TAU * 5.5 * t) * min(1.0, t / 0.3)
            body = min(1.0, t / 0.012) * (0.6 + 0.4 * math.exp(-t / 0.15))
            out.append(amp * s * body * vib)
        n = len(out)
        for i in range(min(n, seconds(0.05))):
            out[n - 1 - i] *= i / seconds(0.05)
        return out

    def mallet(f, amp):
        return [amp * s for s in modes(0.5, ((f, 1.0, 0.18), (f * 4.0, 0.3, 0.05), (f * 9.8, 0.1, 0.02)))]

    out = blank(2.2)
    run = ((784.0, 0.0), (659.3, 0.16), (523.3, 0.32), (587.3, 0.48), (392.0, 0.64))
    for f, at in run:
        add(out, seconds(at), note(f / 2, 0.15, 0.35))
        add(out, seconds(at), mallet(f, 0.25))
    for f in (261.6, 329.6, 392.0, 523.3):
        add(out, seconds(0.82), note(f, 1.25, 0.22))
    add(out, seconds(0.82), mallet(1046.5, 0.3))
    add(out, seconds(0.82), [0.6 * s for s in sweep_tone(0.5, 110, 65.4, 0.05, 0.2)])
    return out


# --- the factory loop ----------------------------------------------------------------------

def circular_noise(seed, n, freq, q, kind="band"):
    """One period of filtered noise that repeats seamlessly: the filter runs round the period
    twice and keeps the second lap, by when it has forgotten its cold start."""
    noise, svf = Noise(seed), Svf()
    pick = {"low": 0, "band": 1, "high": 2}[kind]
    raw = [noise() for _ in range(n)]
    out = []
    for lap in range(2):
        for i in range(n):
            y = svf.run(raw[i], freq, q)[pick]
            if lap:
                out.append(y)
    return out


def factory():
    """One period of the machine hall, built circularly so that it repeats without a seam.

    Every tone and every modulation has a whole number of cycles in the period, and every
    event sits at a fixed place in it (wrapping round the end), so the period follows itself
    exactly. What is heard: rollers rumbling and rattling in the middle of the range, a chain
    clinking over its sprocket, the belt's joint slapping each time round, a press knocking
    with a pneumatic hiss now and then, a motor's whine, and under it all a faint mains hum."""
    n = seconds(LOOP_SECONDS)
    out = [0.0] * n
    L = LOOP_SECONDS

    # Hum and whine: tones with a whole number of cycles per period, slowly swelling.
    tones = ((50.0, 0.011), (100.0, 0.009), (150.0, 0.004), (200.0, 0.003),
             (612.5, 0.012), (918.75, 0.007), (1225.0, 0.004))
    for i in range(n):
        t = i / RATE
        swell = 1.0 + 0.2 * math.sin(TAU * t / L) + 0.1 * math.sin(TAU * 5 * t / L)
        out[i] += swell * sum(a * math.sin(TAU * f * t) for f, a in tones)

    # Rollers: two bands of noise, each throbbing with its rollers' turn (5.5 and 7.3125 turns
    # a second), over a broad low-mid air of the hall.
    rollers = ((53, 850.0, 1.4, 5.5, 0.3), (54, 1500.0, 1.8, 7.3125, 0.18))
    for seed, freq, q, turn, amp in rollers:
        band = circular_noise(seed, n, freq, q)
        for i in range(n):
            t = i / RATE
            throb = 0.3 + 0.7 * abs(math.sin(math.pi * turn * t)) ** 4
            out[i] += amp * throb * band[i]
    air = circular_noise(55, n, 420.0, 0.6)
    rumble = circular_noise(56, n, 160.0, 0.7, kind="low")
    for i in range(n):
        out[i] += 0.17 * air[i] + 0.07 * rumble[i]

    # Chain: a link clinks on the sprocket 11.25 times a second, every fourth one harder.
    vary = Noise(57)
    link = modes(0.03, ((2870, 0.16, 0.006), (4130, 0.1, 0.004), (1240, 0.12, 0.008)),
                 strike=0.0004)
    links = int(round(11.25 * L))
    for k in range(links):
        amp = (1.0 if k % 4 == 0 else 0.55) * (0.85 + 0.15 * vary())
        add(out, seconds(0.031) + k * n // links, scaled(link, amp), wrap=True)

    # Belt: its joint slaps over the head roller once every 2 s.
    slap = noise_burst(58, 0.12, 650, 0.8, lambda t: attack_decay(t, 0.002, 0.022))
    slap_body = sweep_tone(0.12, 260, 160, 0.02, 0.03)
    for k in range(int(L / 2)):
        at = seconds(0.73 + 2.0 * k)
        add(out, at, scaled(slap, 1.1 + 0.15 * (k % 3)), wrap=True)
        add(out, at, scaled(slap_body, 0.12), wrap=True)

    # The press: a knock with a steel clank every 4 s, a lighter stroke halfway between.
    heavy = sweep_tone(0.3, 110, 50, 0.02, 0.07, ((1, 1.0), (2.7, 0.25)))
    clank = modes(0.3, ((640, 0.14, 0.08), (1370, 0.1, 0.055), (2210, 0.06, 0.035),
                        (3020, 0.03, 0.02)))
    light = modes(0.25, ((880, 0.1, 0.045), (1830, 0.07, 0.03), (2950, 0.04, 0.02)))
    for k in range(int(L / 2)):
        at = seconds(2.0 * k)
        if k % 2 == 0:
            add(out, at, scaled(heavy, 0.3), wrap=True)
            add(out, at + seconds(0.004), clank, wrap=True)
        else:
            add(out, at, scaled(light, 0.8), wrap=True)

    # Pneumatic hiss as the press lets go, twice a period and not in step with the beat.
    for k, start in enumerate((5.3, 13.45)):
        hiss = noise_burst(61 + k, 0.6, 4200, 1.1, lambda t: attack_decay(t, 0.04, 0.14))
        add(out, seconds(start), scaled(hiss, 0.16), wrap=True)
    return out


SOUNDS = {"throw": throw, "dropout": dropout, "stabed": stabbed, "trashed": trashed,
          "gover": gover}


# --- files ---------------------------------------------------------------------------------

def write_wav(path, samples, bits):
    scale = (1 << (bits - 1)) - 1
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(bits // 8)
        w.setframerate(RATE)
        frames = bytearray()
        for s in samples:
            v = max(-scale, min(scale, int(round(s * scale))))
            frames += struct.pack("<i", v)[: bits // 8]
        w.writeframes(bytes(frames))


def read_wav(path):
    with wave.open(path, "rb") as w:
        if w.getnchannels() != 1 or w.getframerate() != RATE:
            raise SystemExit("%s: expected mono at %d Hz" % (path, RATE))
        width = w.getsampwidth()
        data = w.readframes(w.getnframes())
    scale = float(1 << (8 * width - 1))
    out = []
    for i in range(0, len(data), width):
        chunk = data[i:i + width]
        v = int.from_bytes(chunk, "little", signed=True)
        out.append(v / scale)
    return out


def normalise(samples, peak):
    top = max(abs(s) for s in samples)
    return [s * peak / top for s in samples]


def finish_effect(name, samples):
    """Level the effect to its own peak, drop the silent tail the reverb leaves, and fade out
    over 40 ms so the end never clicks. A short silent lead lets the mixer's start ramp finish
    before the first sample, so the attack reaches the ear whole; a 0.5 ms fade-in after it."""
    samples = normalise(samples, 10 ** (PEAK_DB[name] / 20))
    quiet = 0.0015
    end = len(samples)
    while end > 1 and abs(samples[end - 1]) < quiet:
        end -= 1
    samples = samples[:min(len(samples), end + seconds(FADE_OUT))]
    fin, fout = seconds(FADE_IN), seconds(FADE_OUT)
    n = len(samples)
    for i in range(min(fin, n)):
        samples[i] *= i / fin
    for i in range(min(fout, n)):
        samples[n - 1 - i] *= (0.5 - 0.5 * math.cos(math.pi * i / fout))
    return [0.0] * seconds(LEAD) + samples


def finish_loop(samples):
    """Cuts one settled period out of the wet take, starting at its quietest rising zero crossing
    in the calm a tenth of a second before the heavy knock, so a fresh start does not click either
    and both sides of the seam are the same steady machinery."""
    n = seconds(LOOP_SECONDS)
    base = LOOP_CUT_PERIOD * n
    window = range(base - seconds(0.13), base - seconds(0.08))
    best = min((i for i in window if samples[i] <= 0.0 < samples[i + 1]),
               key=lambda i: abs(samples[i]) + abs(samples[i + 1]))
    period = samples[best + 1:best + 1 + n]
    return normalise(period, LOOP_PEAK)


def main():
    mode = sys.argv[1]
    if mode == "dry":
        folder = sys.argv[2]
        for name, make in SOUNDS.items():
            write_wav("%s/%s.wav" % (folder, name), normalise(make(), 0.5), 24)
        period = factory()
        write_wav("%s/factory.wav" % folder, normalise(period * LOOP_PERIODS, 0.5), 24)
    elif mode == "finish":
        name, src, dst = sys.argv[2], sys.argv[3], sys.argv[4]
        samples = read_wav(src)
        write_wav(dst, finish_loop(samples) if name == "factory" else finish_effect(name, samples), 16)
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main()
