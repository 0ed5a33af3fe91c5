#!/usr/bin/env python3
"""Levels of a recording per second (or per STEP seconds): RMS and peak in dBFS
for the left and right channels and both together, as the listening notes
quote them.   scripts/listening/levels.py OUT.wav [STEP]"""
import math
import struct
import sys
import wave


def db(x):
    return 20 * math.log10(x) if x > 1e-5 else -100.0


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    step = float(sys.argv[2]) if len(sys.argv) > 2 else 1.0
    with wave.open(sys.argv[1]) as w:
        if w.getsampwidth() != 2:
            sys.exit("16-bit recordings only")
        channels, rate = w.getnchannels(), w.getframerate()
        frames = int(rate * step)
        t = 0.0
        print("  t(s)   rms L   rms R  rms LR  peak LR (dBFS)")
        while True:
            data = w.readframes(frames)
            if not data:
                break
            samples = struct.unpack("<%dh" % (len(data) // 2), data)
            sums = [0.0] * channels
            peak = 0
            for i, s in enumerate(samples):
                sums[i % channels] += s * s
                peak = max(peak, abs(s))
            n = len(samples) // channels
            rms = [math.sqrt(v / n) / 32768 for v in sums]
            both = math.sqrt(sum(v for v in sums) / len(samples)) / 32768
            left, right = rms[0], rms[-1]
            print("%6.1f  %6.1f  %6.1f  %6.1f  %7.1f" % (t, db(left), db(right), db(both), db(peak / 32768)))
            t += step


main()
