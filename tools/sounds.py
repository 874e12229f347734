#!/usr/bin/python3
"""Synthesises every sound of the game into assets/Music/ as 16-bit PCM WAV at 22050 Hz.

Effects are mono one-shots; the wind sounds and the music are loops. Loops are built
circularly (noise shaped in the frequency domain, modulations with whole cycles per loop,
note tails and reverb wrapped round to the start), so the last sample runs straight into
the first. Everything is seeded: the same files come out on every run.

Run from the repository root:  /usr/bin/python3 tools/sounds.py
"""
import math
import os
import wave

import numpy as np

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "assets", "Music")
SR = 22050
TAU = 2 * math.pi


# ----------------------------------------------------------------------------- basics

def times(dur):
    return np.arange(int(round(dur * SR))) / SR


def rng(seed):
    return np.random.default_rng(seed)


def db(x):
    return 10 ** (x / 20.0)


def sweep(f0, f1, dur, tau=None):
    """Sine whose frequency glides from f0 to f1 (exponentially with time constant tau,
    or geometrically over the whole length)."""
    t = times(dur)
    if tau is None:
        f = f0 * (f1 / f0) ** (t / dur)
    else:
        f = f1 + (f0 - f1) * np.exp(-t / tau)
    return np.sin(TAU * np.cumsum(f) / SR)


def decay(dur, tau, attack=0.002):
    t = times(dur)
    env = np.exp(-t / tau)
    if attack > 0:
        env *= np.clip(t / attack, 0, 1)
    return env


def band(x, lo, hi, soft=0.25, circular=False):
    """Band-pass in the frequency domain with smooth (raised-cosine, in octaves) edges.
    One-shots are zero-padded so nothing wraps round."""
    n = len(x)
    m = n if circular else 1 << int(math.ceil(math.log2(n * 2)))
    X = np.fft.rfft(x, m)
    f = np.fft.rfftfreq(m, 1.0 / SR)
    lf = np.log2(np.maximum(f, 1.0))
    H = np.ones_like(f)
    if lo:
        a, b = math.log2(lo) - soft, math.log2(lo) + soft
        H *= np.clip((lf - a) / (b - a), 0, 1)
    if hi:
        a, b = math.log2(hi) - soft, math.log2(hi) + soft
        H *= np.clip((b - lf) / (b - a), 0, 1)
    H = 0.5 - 0.5 * np.cos(np.pi * H)
    return np.fft.irfft(X * H, m)[:n]


def lowpass_sweep(x, f0, f1, tau):
    """One-pole low-pass whose cut-off falls from f0 to f1 with time constant tau."""
    n = len(x)
    t = np.arange(n) / SR
    fc = f1 + (f0 - f1) * np.exp(-t / tau)
    a = 1.0 - np.exp(-TAU * fc / SR)
    y = np.empty(n)
    s = 0.0
    for i in range(n):
        s += a[i] * (x[i] - s)
        y[i] = s
    return y


def fade(x, fin=0.002, fout=0.01):
    x = x.copy()
    a = int(fin * SR)
    b = int(fout * SR)
    if a:
        x[:a] *= np.linspace(0, 1, a)
    if b:
        x[-b:] *= np.linspace(1, 0, b) ** 2
    return x


def peak_norm(x, peak_db):
    return x * (db(peak_db) / max(np.max(np.abs(x)), 1e-9))


def rms_db(x):
    return 20 * math.log10(max(math.sqrt(float(np.mean(x ** 2))), 1e-9))


def bell(freq, dur, partials, attack=0.002):
    t = times(dur)
    y = np.zeros_like(t)
    for mult, amp, tau in partials:
        y += amp * np.sin(TAU * freq * mult * t) * np.exp(-t / tau)
    return y * np.clip(t / attack, 0, 1)


def place(buf, x, at):
    i = int(round(at * SR))
    j = min(len(buf), i + len(x))
    if j > i:
        buf[i:j] += x[:j - i]


def write(name, x, stereo=False, seed=0):
    """x in -1..1 (n or n x 2); TPDF dither, then 16-bit PCM."""
    x = np.asarray(x, float)
    r = rng(1000 + seed)
    d = (r.random(x.shape) - r.random(x.shape)) / 32768.0
    y = np.clip(np.round((x + d) * 32767.0), -32768, 32767).astype("<i2")
    path = os.path.join(OUT, name + ".wav")
    with wave.open(path, "wb") as w:
        w.setnchannels(2 if stereo else 1)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(y.tobytes())
    pk = 20 * math.log10(max(np.max(np.abs(x)), 1e-9))
    print("%-26s %5.2f s  peak %6.1f dBFS  rms %6.1f dBFS" % (name + ".wav", len(x) / SR, pk, rms_db(x)))


# ----------------------------------------------------------------------------- effects

def down1():
    dur = 0.25
    body = sweep(130, 58, dur, tau=0.04) * decay(dur, 0.055, 0.003)
    n = rng(1).standard_normal(len(body))
    pat = band(n, 80, 700) * decay(dur, 0.018, 0.001) * 0.9
    x = body + pat
    return fade(peak_norm(x, -6.0), 0.001, 0.04)


def down2():
    dur = 0.35
    thump = sweep(150, 48, dur, tau=0.05) * decay(dur, 0.085, 0.002)
    knock = bell(1.0, dur, [(430, 0.55, 0.035), (1010, 0.35, 0.022), (1590, 0.22, 0.014), (2380, 0.1, 0.008)])
    n = rng(2).standard_normal(len(thump))
    click = band(n, 1200, 5000) * decay(dur, 0.004, 0.0005) * 0.6
    body = band(n, 60, 400) * decay(dur, 0.04, 0.001) * 0.8
    x = thump + 0.7 * knock + click + body
    x = np.tanh(x * 1.2)
    return fade(peak_norm(x, -3.0), 0.001, 0.05)


def explosion():
    dur = 0.9
    t = times(dur)
    r = rng(3)
    n = r.standard_normal(len(t))
    roar = lowpass_sweep(n, 4500, 180, 0.22) * (np.exp(-t / 0.26) * np.clip(t / 0.006, 0, 1))
    boom = sweep(75, 28, dur, tau=0.25) * decay(dur, 0.3, 0.004)
    crack = np.zeros_like(t)
    for _ in range(60):
        at = r.uniform(0.0, 0.45) ** 1.5
        place(crack, r.choice([-1, 1]) * r.uniform(0.3, 1.0) * np.exp(-np.arange(40) / 6.0), at)
    crack = band(crack, 800, 6000) * np.exp(-t / 0.3)
    x = 1.4 * roar / np.max(np.abs(roar)) + 0.9 * boom + 0.5 * crack / max(np.max(np.abs(crack)), 1e-9)
    x = np.tanh(x * 1.3)
    return fade(peak_norm(x, -1.5), 0.001, 0.12)


PENTA = [72, 74, 76, 79, 81]


def midi(m):
    return 440.0 * 2 ** ((m - 69) / 12.0)


def star_explosion():
    dur = 1.2
    t = times(dur)
    r = rng(4)
    n = r.standard_normal(len(t))
    whoosh = band(n, 900, 7000) * (np.exp(-t / 0.2) * np.clip(t / 0.012, 0, 1))
    boom = sweep(95, 38, dur, tau=0.2) * decay(dur, 0.22, 0.004)
    rise = np.zeros_like(t)
    place(rise, sweep(500, 2600, 0.35) * decay(0.35, 0.12, 0.01), 0.0)
    shimmer = np.zeros_like(t)
    for k in range(30):
        at = 0.03 + 0.85 * (k / 30.0) ** 1.3 + r.uniform(-0.02, 0.02)
        m = PENTA[r.integers(len(PENTA))] + 12 * r.integers(1, 3)
        f = midi(m)
        amp = 0.9 * (1.0 - 0.7 * at / 0.9)
        ping = bell(f, 0.4, [(1, 1.0, r.uniform(0.1, 0.22)), (2.0, 0.25, 0.06), (3.0, 0.1, 0.03)], 0.001)
        place(shimmer, ping * amp, at)
    x = 0.6 * whoosh / np.max(np.abs(whoosh)) + 0.55 * boom + 0.25 * rise + 0.35 * shimmer / np.max(np.abs(shimmer))
    x = np.tanh(x * 1.1)
    return fade(peak_norm(x, -2.0), 0.001, 0.15)


def click(f0, f1, dur, tau, seed, peak):
    tone = sweep(f0, f1, dur, tau=0.01) * decay(dur, tau, 0.0008)
    n = rng(seed).standard_normal(len(tone))
    tick = band(n, 2000, 7000) * decay(dur, 0.0018, 0.0002) * 0.5
    x = tone + tick
    return fade(peak_norm(x, peak), 0.0005, 0.01)


def water():
    dur = 0.2
    t = times(dur)
    f = 340 + (1350 - 340) * (1 - np.exp(-t / 0.035))
    ph = TAU * np.cumsum(f) / SR
    x = (np.sin(ph) + 0.12 * np.sin(2 * ph)) * np.exp(-t / 0.05) * np.clip(t / 0.003, 0, 1)
    # a faint second drop gives it the wet ring
    x += 0.25 * sweep(900, 1800, dur, tau=0.02) * decay(dur, 0.02, 0.002) * (t > 0.06)
    return fade(peak_norm(x, -6.0), 0.001, 0.04)


def happy_collect():
    dur = 0.8
    t = times(dur)
    x = np.zeros_like(t)
    notes = [84, 88, 91, 96]
    for k, m in enumerate(notes):
        b = bell(midi(m), dur, [(1, 1.0, 0.3), (2, 0.35, 0.12), (3, 0.18, 0.06), (4.2, 0.08, 0.03)], 0.002)
        place(x, b * (0.8 + 0.07 * k), 0.075 * k)
    for k, m in enumerate((100, 103)):
        place(x, bell(midi(m), 0.5, [(1, 1.0, 0.12), (2, 0.2, 0.05)], 0.002) * 0.35, 0.33 + 0.06 * k)
    # soft warm bed under the chime
    pad = (np.sin(TAU * midi(72) * t) + 0.5 * np.sin(TAU * midi(79) * t)) * np.exp(-t / 0.3) * np.clip(t / 0.03, 0, 1)
    x = x + 0.25 * pad
    return fade(peak_norm(x, -4.0), 0.001, 0.12)


# ----------------------------------------------------------------------------- wind loops

def shaped_noise(n, seed, lo, hi, soft=0.5, tilt=-0.5):
    """Circular noise of length n, band-limited, its level falling about 6 dB per octave per unit of -tilt."""
    X = np.fft.rfft(rng(seed).standard_normal(n))
    f = np.fft.rfftfreq(n, 1.0 / SR)
    lf = np.log2(np.maximum(f, 1.0))
    H = np.ones_like(f)
    a, b = math.log2(lo) - soft, math.log2(lo) + soft
    H *= np.clip((lf - a) / (b - a), 0, 1)
    a, b = math.log2(hi) - soft, math.log2(hi) + soft
    H *= np.clip((b - lf) / (b - a), 0, 1)
    H = (0.5 - 0.5 * np.cos(np.pi * H)) * np.maximum(f, 20.0) ** tilt
    y = np.fft.irfft(X * H, n)
    return y / np.std(y)


def narrow(n, seed, f0, width):
    X = np.fft.rfft(rng(seed).standard_normal(n))
    f = np.fft.rfftfreq(n, 1.0 / SR)
    y = np.fft.irfft(X * np.exp(-0.5 * ((f - f0) / width) ** 2), n)
    return y / np.std(y)


def lfo(n, parts):
    """Sum of sines with whole cycles per loop: parts = [(cycles, amp, phase)]."""
    ph = np.arange(n) / n
    y = np.zeros(n)
    for k, a, p in parts:
        y += a * np.sin(TAU * (k * ph + p))
    return y


def wind(kind):
    n = 4 * SR
    if kind == 1:
        # a soft breeze: low rustle that swells gently
        g = np.clip(0.6 + lfo(n, [(1, 0.25, 0.1), (2, 0.12, 0.6), (3, 0.05, 0.3)]), 0.05, 1)
        low = shaped_noise(n, 11, 120, 520, 0.6)
        high = shaped_noise(n, 12, 300, 1300, 0.6)
        x = low * (1 - 0.5 * g) * g + 0.5 * high * g ** 2
        target = -24.0
    elif kind == 2:
        # gusty wind with a whistle riding the strongest gusts
        g = np.clip(0.5 + lfo(n, [(1, 0.3, 0.0), (2, 0.15, 0.35), (3, 0.1, 0.8), (5, 0.05, 0.2)]), 0.03, 1)
        low = shaped_noise(n, 21, 180, 900, 0.6)
        high = shaped_noise(n, 22, 600, 3200, 0.6)
        wh = narrow(n, 23, 1150, 14) + 0.6 * narrow(n, 24, 1720, 18)
        x = low * g + 0.6 * high * g ** 2 + 0.35 * wh * g ** 3
        target = -21.0
    else:
        # a howling storm: rumble, broadband roar and a moving howl
        g = np.clip(0.55 + lfo(n, [(1, 0.25, 0.2), (2, 0.18, 0.7), (4, 0.08, 0.1), (6, 0.04, 0.5)]), 0.05, 1)
        rumble = shaped_noise(n, 31, 45, 240, 0.5, tilt=-0.3)
        roar = shaped_noise(n, 32, 300, 4200, 0.7)
        howl = np.zeros(n)
        for i, (f0, p) in enumerate(((430, 0.0), (520, 0.33), (640, 0.66))):
            w = np.clip(0.5 + 0.5 * lfo(n, [(1, 1.0, p)]), 0, 1) ** 2
            howl += narrow(n, 33 + i, f0, 9) * w
        x = 0.9 * rumble * (0.6 + 0.4 * g) + 0.7 * roar * g ** 1.5 + 0.45 * howl * g ** 2
        target = -19.0
    x = x * db(target - rms_db(x))
    pk = np.max(np.abs(x))
    if pk > db(-3.0):
        x = np.tanh(x / db(-3.0)) * db(-3.0)
    return x


# ----------------------------------------------------------------------------- music

BPM = 112.0
BEAT = 60.0 / BPM
BARS = 16
LOOP = BARS * 4 * BEAT

NOTE = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def nm(s):
    return 12 * (int(s[-1]) + 1) + NOTE[s[0]] + (1 if "#" in s else 0)


MELODY = [
    "E5:1 G5:1 C6:2 B5:1 C6:1 G5:2",
    "A5:1 G5:1 E5:2 C5:1 E5:1 A5:2",
    "F5:1 A5:1 C6:2 A5:1 F5:1 A5:1 C6:1",
    "B5:2 A5:1 G5:1 D5:2 r:2",
    "E5:1 G5:1 C6:2 D6:1 C6:1 G5:2",
    "A5:1 C6:1 E6:2 D6:1 C6:1 A5:2",
    "F5:1 E5:1 D5:1 F5:1 A5:2 G5:1 F5:1",
    "E5:1 D5:1 B4:1 D5:1 G5:2 r:2",
    "A5:3 G5:1 F5:2 A5:2",
    "B5:3 A5:1 G5:2 D6:2",
    "E6:2 D6:1 B5:1 G5:2 B5:2",
    "C6:3 B5:1 A5:2 E5:2",
    "F5:1 A5:1 C6:1 A5:1 F6:2 E6:1 D6:1",
    "D6:1 B5:1 G5:1 B5:1 D6:2 r:2",
    "E6:1 D6:1 C6:1 G5:1 E5:1 G5:1 C6:2",
    "B5:1 G5:1 F5:1 D5:1 B4:2 D5:1 G5:1",
]

CHORDS = ["C", "Am", "F", "G", "C", "Am", "Dm", "G", "F", "G", "Em", "Am", "F", "G", "C", "G7"]
CHORD_NOTES = {"C": (48, 52, 55), "Am": (45, 48, 52), "F": (41, 45, 48), "G": (43, 47, 50),
               "Dm": (38, 41, 45), "Em": (40, 43, 47), "G7": (43, 47, 50, 53)}


def adsr(n, a, d, s, r_len):
    t = np.arange(n) / SR
    env = np.where(t < a, t / max(a, 1e-6), s + (1 - s) * np.exp(-(t - a) / max(d, 1e-6)))
    rel = int(r_len * SR)
    if rel and n > rel:
        env[-rel:] *= np.linspace(1, 0, rel) ** 1.5
    return env


def lead_note(f, dur):
    n = int((dur + 0.08) * SR)
    t = np.arange(n) / SR
    vib = 1 + 0.004 * np.sin(TAU * 5.2 * t) * np.clip((t - 0.15) / 0.2, 0, 1)
    ph = TAU * f * np.cumsum(vib) / SR
    y = (np.sin(ph) + 0.22 * np.sin(2 * ph) + 0.26 * np.sin(3 * ph) + 0.1 * np.sin(5 * ph) + 0.04 * np.sin(7 * ph))
    y *= adsr(n, 0.008, 0.12, 0.55, 0.08)
    # a little bell on the attack makes the notes sparkle
    y += 0.45 * np.sin(TAU * 2 * f * t) * np.exp(-t / 0.08) + 0.2 * np.sin(TAU * 4 * f * t) * np.exp(-t / 0.03)
    return y


def marimba(f, dur=0.5):
    return bell(f, dur, [(1, 1.0, 0.22), (3.93, 0.3, 0.04), (9.2, 0.08, 0.012)], 0.0015)


def glock(f):
    return bell(f, 0.8, [(1, 1.0, 0.4), (2.76, 0.25, 0.1), (5.4, 0.1, 0.04)], 0.001)


def bass_note(f, dur):
    n = int((dur + 0.05) * SR)
    t = np.arange(n) / SR
    ph = TAU * f * t
    y = np.sin(ph) + 0.45 * np.sin(2 * ph) * np.exp(-t / 0.15) + 0.15 * np.sin(3 * ph) * np.exp(-t / 0.07)
    return y * adsr(n, 0.004, 0.25, 0.45, 0.05)


def kick():
    dur = 0.22
    x = sweep(130, 45, dur, tau=0.03) * decay(dur, 0.09, 0.001)
    return x + 0.3 * band(rng(51).standard_normal(len(x)), 1500, 5000) * decay(dur, 0.003, 0.0003)


def snare():
    dur = 0.18
    n = rng(52).standard_normal(int(dur * SR))
    return 0.8 * band(n, 900, 7000) * decay(dur, 0.05, 0.001) + 0.5 * sweep(240, 180, dur) * decay(dur, 0.04, 0.001)


def hat(open_=False):
    dur = 0.12 if open_ else 0.05
    n = rng(53 + open_).standard_normal(int(dur * SR))
    return band(n, 6000, 10500) * decay(dur, 0.04 if open_ else 0.012, 0.0005)


def music():
    N = int(round(LOOP * SR))
    L = np.zeros(N + 3 * SR)
    R = np.zeros(N + 3 * SR)

    def add(x, at, gain, pan):
        th = (pan + 1) * math.pi / 4
        place(L, x * gain * math.cos(th), at)
        place(R, x * gain * math.sin(th), at)

    r = rng(60)
    eighth = BEAT / 2
    for bar, line in enumerate(MELODY):
        pos = bar * 4 * BEAT
        for tok in line.split():
            name, length = tok.split(":")
            length = int(length)
            if name != "r":
                f = midi(nm(name))
                add(lead_note(f, length * eighth * 0.8), pos, 0.22 * r.uniform(0.92, 1.0), -0.12)
                if bar >= 8:
                    add(glock(2 * f), pos, 0.05, 0.35)
            pos += length * eighth
    for bar, ch in enumerate(CHORDS):
        t0 = bar * 4 * BEAT
        notes = CHORD_NOTES[ch]
        root = notes[0] - 12 if notes[0] >= 43 else notes[0]
        fifth = root + 7
        for at, m, d in ((0, root, 0.9), (1.5, root, 0.4), (2, fifth, 0.9), (3.5, root + 12, 0.4)):
            add(bass_note(midi(m), d * BEAT), t0 + at * BEAT, 0.34, 0.0)
        for at, g in ((1, 1.0), (2.5, 0.6), (3, 1.0)):
            for m in notes:
                add(marimba(midi(m + 12)), t0 + at * BEAT + r.uniform(0, 0.008), 0.085 * g, 0.3)
        for b in range(4):
            add(kick(), t0 + b * BEAT, 0.55 if b in (0, 2) else 0.0, 0.0)
        if bar % 4 == 3:
            add(kick(), t0 + 2.5 * BEAT, 0.35, 0.0)
        for b in (1, 3):
            add(snare(), t0 + b * BEAT, 0.3, 0.05)
        for k in range(8):
            acc = 1.0 if k % 2 else 0.6
            add(hat(k == 7 and bar % 2 == 1), t0 + k * eighth, 0.1 * acc, 0.4)
        if bar == BARS - 1:
            for k in (6, 7):
                add(snare(), t0 + k * eighth, 0.18, 0.05)
    # wrap everything that rings past the loop end onto the start
    L[:len(L) - N] += L[N:]
    R[:len(R) - N] += R[N:]
    L, R = L[:N], R[:N]

    # circular reverb: convolution with a short decaying noise tail
    ir_len = int(1.4 * SR)
    t = np.arange(ir_len) / SR
    out = []
    for ch, seed in ((L, 70), (R, 71)):
        ir = rng(seed).standard_normal(ir_len) * np.exp(-t / 0.32)
        ir = band(ir, 200, 5000)
        ir[:int(0.012 * SR)] = 0
        ir /= np.sqrt(np.sum(ir ** 2))
        irp = np.zeros(N)
        irp[:ir_len] = ir
        wet = np.fft.irfft(np.fft.rfft(ch) * np.fft.rfft(irp), N)
        y = ch + 0.22 * wet
        y = band(y, 35, None, circular=True)
        out.append(y)
    x = np.stack(out, axis=1)
    # gentle mastering: soft knee saturation, then a fixed peak under full scale
    x = x / np.max(np.abs(x))
    x = np.tanh(1.4 * x) / np.tanh(1.4)
    # background level: sits under the effects, well clear of full scale
    x = x * db(-17.0 - rms_db(x))
    return x * min(1.0, db(-3.0) / np.max(np.abs(x)))


def main():
    os.makedirs(OUT, exist_ok=True)
    write("down1", down1(), seed=1)
    write("down2", down2(), seed=2)
    write("explosion", explosion(), seed=3)
    write("star explosion", star_explosion(), seed=4)
    write("ui_button1", click(1150, 720, 0.06, 0.011, 5, -8.0), seed=5)
    write("ui_button2", click(1600, 1050, 0.05, 0.009, 6, -9.0), seed=6)
    write("water", water(), seed=7)
    write("happy_collect_item_10", happy_collect(), seed=8)
    for k in (1, 2, 3):
        write("wind%d" % k, wind(k), seed=10 + k)
    write("聪明的笑话30", music(), stereo=True, seed=20)


if __name__ == "__main__":
    main()
