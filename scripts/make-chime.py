#!/usr/bin/env python3
"""Makes the alarm's own sound, resources/sounds/chime.ogg: three soft bell strikes
rising (C6, E6, G6) and a held chord, about three and a half seconds with a pause at
the end, so that it can repeat. Each strike is a bell partial set with an exponential
decay and a short attack, so it starts without a click. Needs ffmpeg with libvorbis.
Usage: scripts/make-chime.py [output.ogg]"""
import math
import os
import struct
import subprocess
import sys
import tempfile
import wave

RATE = 22050
LENGTH = 3.6  # seconds, the last ~0.6 s silent
# (start in seconds, fundamental in Hz, peak)
STRIKES = [(0.00, 1046.50, 0.30), (0.28, 1318.51, 0.28), (0.56, 1567.98, 0.28),
           (1.10, 1046.50, 0.20), (1.10, 1318.51, 0.18), (1.10, 1567.98, 0.18)]
# A bell's partials: (ratio to the fundamental, relative level, decay time in seconds)
PARTIALS = [(1.0, 1.0, 0.9), (2.0, 0.35, 0.45), (3.01, 0.12, 0.25), (4.2, 0.05, 0.15)]
ATTACK = 0.006


def sample(t):
    value = 0.0
    for start, freq, peak in STRIKES:
        age = t - start
        if age < 0:
            continue
        attack = min(1.0, age / ATTACK)
        for ratio, level, decay in PARTIALS:
            value += peak * level * attack * math.exp(-age / decay) * math.sin(2 * math.pi * freq * ratio * age)
    # Fade the tail to exact silence before the pause.
    tail = max(0.0, min(1.0, (3.0 - t) / 0.3))
    return value * tail


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources", "sounds",
                                                                  "chime.ogg")
    frames = bytearray()
    for i in range(int(RATE * LENGTH)):
        value = max(-1.0, min(1.0, sample(i / RATE)))
        frames += struct.pack("<h", int(value * 32000))
    with tempfile.TemporaryDirectory() as folder:
        wav = os.path.join(folder, "chime.wav")
        with wave.open(wav, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(bytes(frames))
        subprocess.run(["ffmpeg", "-v", "error", "-y", "-i", wav, "-c:a", "libvorbis", "-q:a", "3",
                        "-map_metadata", "-1", "-fflags", "+bitexact", out], check=True)


if __name__ == "__main__":
    main()
