#!/usr/bin/env python3
"""Writes the game's own sounds into content/sounds/ as 16-bit mono WAV files.

Everything is synthesised here from noise and sine waves with a fixed seed, so running
the script again gives the same files. Usage: scripts/make_sounds.py [CONTENT_DIR]
"""
import math
import random
import struct
import sys
import wave
from pathlib import Path

RATE = 22050


def write(path, samples):
    peak = max(1e-9, max(abs(s) for s in samples))
    scale = 0.9 / peak if peak > 0.9 else 1.0
    frames = b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s * scale)) * 32767)) for s in samples)
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def lowpass(samples, amount):
    out, y = [], 0.0
    for s in samples:
        y += amount * (s - y)
        out.append(y)
    return out


def shot(rng):
    n = int(0.28 * RATE)
    noise = [rng.uniform(-1, 1) for _ in range(n)]
    body = lowpass(noise, 0.35)
    out = []
    for i in range(n):
        t = i / RATE
        crack = noise[i] * math.exp(-t * 90)            # the sharp report
        boom = body[i] * math.exp(-t * 14) * 1.6         # the body of the blast
        thump = math.sin(2 * math.pi * (110 - 220 * t) * t) * math.exp(-t * 22)
        out.append(0.6 * crack + 0.8 * boom + 0.7 * thump)
    return out


def click(rng, n, pitch, decay):
    return [(rng.uniform(-1, 1) * 0.6 + math.sin(2 * math.pi * pitch * i / RATE)) * math.exp(-i / RATE * decay)
            for i in range(n)]


def reload(rng):
    total = int(0.75 * RATE)
    out = [0.0] * total
    # Magazine out, magazine in, slide back and forward.
    for start, pitch, decay, gain in ((0.0, 900, 60, 0.7), (0.28, 700, 45, 0.9), (0.52, 1500, 80, 0.6),
                                      (0.6, 1100, 70, 0.8)):
        s = int(start * RATE)
        for i, v in enumerate(click(rng, int(0.12 * RATE), pitch, decay)):
            if s + i < total:
                out[s + i] += gain * v
    return out


def impact(rng):
    n = int(0.18 * RATE)
    noise = lowpass([rng.uniform(-1, 1) for _ in range(n)], 0.5)
    return [(noise[i] + 0.5 * math.sin(2 * math.pi * 180 * i / RATE)) * math.exp(-i / RATE * 30) for i in range(n)]


def empty(rng):
    # The dry click of a hammer on an empty chamber.
    return click(rng, int(0.08 * RATE), 2200, 140)


def burst(rng):
    # A grenade: a deep blast with a long rumbling tail.
    n = int(1.2 * RATE)
    noise = [rng.uniform(-1, 1) for _ in range(n)]
    rumble = lowpass(noise, 0.08)
    body = lowpass(noise, 0.3)
    out = []
    for i in range(n):
        t = i / RATE
        out.append(0.5 * noise[i] * math.exp(-t * 40) + 1.2 * body[i] * math.exp(-t * 8)
                   + 2.5 * rumble[i] * math.exp(-t * 3) + 0.6 * math.sin(2 * math.pi * (60 - 30 * t) * t) * math.exp(-t * 5))
    return out


def music():
    # Four bars of a calm minor loop: a bass note per bar and an arpeggio over it. The
    # loop length is a whole number of beats, so it joins without a click.
    bpm = 112
    beat = 60 / bpm
    bars = [(45, [57, 60, 64, 67]), (41, [53, 57, 60, 65]), (43, [55, 59, 62, 67]), (40, [52, 55, 59, 64])]
    n = int(len(bars) * 4 * beat * RATE)
    out = [0.0] * n

    def freq(note):
        return 440 * 2 ** ((note - 69) / 12)

    for b, (bass, chord) in enumerate(bars):
        bar_start = b * 4 * beat
        for i in range(int(4 * beat * RATE)):
            t = i / RATE
            idx = int((bar_start) * RATE) + i
            if idx < n:
                env = min(1.0, t * 20) * (0.6 + 0.4 * math.exp(-t * 1.5))
                out[idx] += 0.32 * env * math.sin(2 * math.pi * freq(bass) * t)
        for step in range(8):
            note = chord[step % 4] + (12 if step >= 4 else 0)
            start = bar_start + step * beat / 2
            length = int(beat / 2 * RATE)
            for i in range(length):
                t = i / RATE
                idx = int(start * RATE) + i
                if idx < n:
                    env = min(1.0, t * 200) * math.exp(-t * 5)
                    tone = math.sin(2 * math.pi * freq(note) * t) + 0.3 * math.sin(4 * math.pi * freq(note) * t)
                    out[idx] += 0.18 * env * tone
    # Fade the very ends so the loop seam is silent on both sides.
    fade = int(0.01 * RATE)
    for i in range(fade):
        out[i] *= i / fade
        out[n - 1 - i] *= i / fade
    return out


def main():
    content = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "content"
    folder = content / "sounds"
    folder.mkdir(parents=True, exist_ok=True)
    rng = random.Random(20240601)
    # New sounds go at the end: each draws from the one generator, so the earlier files
    # stay exactly as they were.
    for name, samples in (("shot", shot(rng)), ("reload", reload(rng)), ("impact", impact(rng)), ("music", music()),
                          ("empty", empty(rng)), ("burst", burst(rng))):
        write(folder / f"{name}.wav", samples)
        print(f"{folder / (name + '.wav')}: {len(samples) / RATE:.2f} s")


if __name__ == "__main__":
    main()
