#!/usr/bin/env python3
"""Synthesises the game's sound clips as small WAV files (mono, 22050 Hz, 16-bit).

Usage: tools/synth_sounds.py [OUTPUT_DIR]   (default: assets/sounds beside this tool)

Every clip the game plays gets a file named after it; the output is committed, so the game never
needs this tool at run time. Only the standard library is used, and the noise comes from a fixed
generator, so running it again gives the same bytes.
"""
import math
import os
import struct
import sys
import wave

RATE = 22050


class Noise:
    def __init__(self, seed):
        self.s = seed & 0xFFFFFFFF

    def next(self):
        self.s = (self.s * 1664525 + 1013904223) & 0xFFFFFFFF
        return (self.s >> 8) / 8388608.0 - 1.0


def env(t, dur, attack=0.005, release=None):
    """Fast attack, exponential-ish decay to zero at dur."""
    if t < 0 or t >= dur:
        return 0.0
    a = min(1.0, t / attack) if attack > 0 else 1.0
    r = release if release is not None else dur
    tail = max(0.0, 1.0 - t / dur)
    return a * math.exp(-3.0 * t / r) * tail


def tone(out, start, dur, f0, f1=None, amp=0.5, shape="sine", attack=0.004, release=None, vibrato=0.0):
    """Adds a note whose pitch glides from f0 to f1 (exponentially) into out."""
    f1 = f1 or f0
    phase = 0.0
    n0 = int(start * RATE)
    for i in range(int(dur * RATE)):
        t = i / RATE
        f = f0 * (f1 / f0) ** (t / dur)
        if vibrato:
            f *= 1 + 0.03 * math.sin(2 * math.pi * vibrato * t)
        phase += 2 * math.pi * f / RATE
        if shape == "sine":
            v = math.sin(phase)
        elif shape == "square":
            v = math.tanh(4 * math.sin(phase)) * 0.7
        elif shape == "tri":
            v = 2 / math.pi * math.asin(math.sin(phase))
        else:  # bell: a few inharmonic partials
            v = math.sin(phase) + 0.5 * math.sin(2.76 * phase) + 0.25 * math.sin(5.4 * phase)
            v /= 1.75
        k = n0 + i
        if k < len(out):
            out[k] += amp * env(t, dur, attack, release) * v


def noise(out, start, dur, amp=0.5, seed=1, smooth=0.0, release=None):
    """Adds a noise burst; smooth (0..0.99) low-passes it for rumbles."""
    g = Noise(seed)
    y = 0.0
    n0 = int(start * RATE)
    for i in range(int(dur * RATE)):
        t = i / RATE
        y = smooth * y + (1 - smooth) * g.next()
        k = n0 + i
        if k < len(out):
            out[k] += amp * env(t, dur, 0.002, release) * y * (1 + smooth * 2)


def buffer(seconds):
    return [0.0] * int(seconds * RATE)


def note(name):
    names = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    n = names[name[0]] + (1 if "#" in name else 0)
    octave = int(name[-1])
    return 440.0 * 2 ** ((n + (octave - 4) * 12) / 12)


def arpeggio(out, notes, start, step, dur, amp, shape="bell"):
    for i, n in enumerate(notes):
        tone(out, start + i * step, dur, note(n), amp=amp, shape=shape, release=dur * 0.5)


def clips():
    c = {}

    b = buffer(0.14); tone(b, 0, 0.14, 1100, 320, 0.55, "square", release=0.06); c["singleTarget"] = b
    b = buffer(0.22)
    for i, f in enumerate((320, 420, 360)):
        tone(b, i * 0.05, 0.09, f, f * 1.6, 0.35, "sine", release=0.04)
    noise(b, 0, 0.2, 0.12, seed=3, smooth=0.8); c["poison"] = b
    b = buffer(0.3)
    tone(b, 0, 0.3, 1900, 2300, 0.25, "bell", release=0.12)
    tone(b, 0.03, 0.25, 2800, 2600, 0.18, "sine", release=0.08)
    noise(b, 0, 0.08, 0.12, seed=5); c["freeze"] = b
    b = buffer(0.32); noise(b, 0, 0.32, 0.7, seed=7, smooth=0.9, release=0.12)
    tone(b, 0, 0.2, 140, 50, 0.5, "sine", release=0.08); c["splash"] = b
    b = buffer(0.16); noise(b, 0, 0.06, 0.6, seed=11)
    tone(b, 0, 0.16, 220, 70, 0.55, "tri", release=0.05); c["breakShot"] = b
    b = buffer(0.16); tone(b, 0, 0.16, 380, 980, 0.55, "sine", release=0.06)
    noise(b, 0, 0.03, 0.2, seed=13); c["enemyKill"] = b
    b = buffer(0.22); tone(b, 0, 0.22, 300, 760, 0.45, "tri", release=0.1)
    tone(b, 0.02, 0.2, 600, 1500, 0.15, "sine", release=0.08); c["createTower"] = b
    b = buffer(0.36); arpeggio(b, ["C5", "G5"], 0, 0.08, 0.28, 0.4); c["merge"] = b
    b = buffer(0.95); arpeggio(b, ["G4", "E4", "C4"], 0, 0.22, 0.5, 0.4, "tri")
    tone(b, 0.44, 0.5, note("C4"), note("B3"), 0.25, "sine", release=0.3); c["levelFailed"] = b
    b = buffer(0.65); noise(b, 0, 0.1, 0.25, seed=17, smooth=0.6)
    arpeggio(b, ["C5", "E5", "G5", "C6", "E6"], 0.06, 0.07, 0.3, 0.3); c["chestOpen"] = b
    b = buffer(0.18); tone(b, 0, 0.18, 700, 680, 0.4, "bell", release=0.05)
    noise(b, 0, 0.02, 0.3, seed=19); c["hitGuard"] = b
    for name, notes, step in (("commonCard", ["E5", "A5"], 0.08), ("rareCard", ["E5", "A5", "C#6"], 0.08),
                              ("epicCard", ["D5", "F#5", "A5", "D6"], 0.08),
                              ("legendaryCard", ["C5", "E5", "G5", "C6", "E6", "G6"], 0.075)):
        b = buffer(step * len(notes) + 0.35)
        arpeggio(b, notes, 0, step, 0.35, 0.32)
        c[name] = b
    b = buffer(0.5); arpeggio(b, ["C5", "D5", "E5", "G5", "C6"], 0, 0.06, 0.22, 0.3, "tri")
    tone(b, 0, 0.45, 400, 1600, 0.08, "sine"); c["cardUpgrade"] = b
    b = buffer(0.05); tone(b, 0, 0.05, 1800, 1200, 0.4, "sine", attack=0.001, release=0.012)
    noise(b, 0, 0.01, 0.15, seed=23); c["click"] = b
    b = buffer(0.95); arpeggio(b, ["C5", "E5", "G5"], 0, 0.11, 0.3, 0.3, "tri")
    tone(b, 0.33, 0.6, note("C6"), amp=0.3, shape="tri", release=0.35)
    tone(b, 0.33, 0.6, note("G5"), amp=0.15, shape="sine", release=0.35); c["levelPassed"] = b
    b = buffer(0.22); tone(b, 0, 0.08, note("B5"), amp=0.35, shape="square", release=0.05)
    tone(b, 0.07, 0.15, note("E6"), amp=0.35, shape="square", release=0.08); c["pickUp"] = b
    b = buffer(0.16); tone(b, 0, 0.16, note("E6"), amp=0.3, shape="bell", release=0.06)
    tone(b, 0.04, 0.12, note("B6"), amp=0.2, shape="sine", release=0.05); c["addToCoin"] = b
    b = buffer(0.2); tone(b, 0, 0.2, note("A6"), amp=0.28, shape="bell", release=0.08)
    tone(b, 0.03, 0.17, note("E7"), amp=0.15, shape="sine", release=0.06); c["addToGem"] = b
    b = buffer(0.16); tone(b, 0, 0.16, 500, 1400, 0.3, "square", release=0.07); c["addToEnergy"] = b
    b = buffer(0.42); tone(b, 0, 0.42, 220, 880, 0.35, "tri", release=0.25)
    tone(b, 0.1, 0.3, 440, 1760, 0.15, "sine", release=0.15); c["activateTower"] = b
    c["music"] = music()
    return c


def music():
    """A four-second loop: a soft bass and a plucked arpeggio over C - Am - F - G."""
    bpm = 120
    beat = 60 / bpm
    b = buffer(8 * beat)
    chords = [["C4", "E4", "G4"], ["A3", "C4", "E4"], ["F3", "A3", "C4"], ["G3", "B3", "D4"]]
    bass = ["C3", "A2", "F2", "G2"]
    for bar, chord in enumerate(chords):
        t0 = bar * 2 * beat
        tone(b, t0, 2 * beat * 0.95, note(bass[bar]), amp=0.22, shape="tri", attack=0.02, release=1.2)
        pattern = chord + [chord[1]]
        for i, n in enumerate(pattern):
            f = note(n) * 2
            tone(b, t0 + i * beat / 2, beat * 0.9, f, amp=0.12, shape="bell", release=0.25)
    return b


def write(path, samples):
    peak = max(1e-9, max(abs(s) for s in samples))
    gain = min(1.0, 0.89 / peak)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(round(s * gain * 32767))) for s in samples))


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = argv[1] if len(argv) > 1 else os.path.join(here, "..", "assets", "sounds")
    os.makedirs(out_dir, exist_ok=True)
    total = 0
    made = clips()
    for name, samples in made.items():
        path = os.path.join(out_dir, name + ".wav")
        write(path, samples)
        total += os.path.getsize(path)
    print(f"wrote {len(made)} clips to {os.path.normpath(out_dir)} ({total // 1024} KiB)")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
