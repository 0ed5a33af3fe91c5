#!/usr/bin/env python3
"""Levels of a recording per second (or per STEP seconds): RMS for the left and
right channels and both together, and the peak, in dBFS, as the listening
notes quote them.   scripts/listening/levels.py OUT.wav [STEP]

Reads 16-bit PCM, plain or in the extensible header OpenAL Soft's wave writer
writes (which Python's own wave module refuses)."""
import math
import struct
import sys


def db(x):
    return 20 * math.log10(x) if x > 1e-5 else -100.0


def read_pcm(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        sys.exit("not a wave file")
    pos, channels, rate, bits, pcm = 12, 0, 0, 0, b""
    while pos + 8 <= len(data):
        kind, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
        body = data[pos + 8:pos + 8 + size]
        if kind == b"fmt ":
            channels, rate = struct.unpack("<HI", body[2:8])
            bits = struct.unpack("<H", body[14:16])[0]
        elif kind == b"data":
            pcm = body
        pos += 8 + size + (size & 1)
    if bits != 16 or not channels:
        sys.exit("16-bit recordings only")
    return channels, rate, pcm


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    step = float(sys.argv[2]) if len(sys.argv) > 2 else 1.0
    channels, rate, pcm = read_pcm(sys.argv[1])
    block = int(rate * step) * channels * 2
    print("  t(s)   rms L   rms R  rms LR  peak (dBFS)")
    for k, start in enumerate(range(0, len(pcm) - channels * 2 + 1, block)):
        chunk = pcm[start:start + block]
        samples = struct.unpack("<%dh" % (len(chunk) // 2), chunk[:len(chunk) // 2 * 2])
        sums = [0.0] * channels
        for i, s in enumerate(samples):
            sums[i % channels] += s * s
        n = max(1, len(samples) // channels)
        left, right = (math.sqrt(sums[c] / n) / 32768 for c in (0, channels - 1))
        both = math.sqrt(sum(sums) / max(1, len(samples))) / 32768
        peak = max((abs(s) for s in samples), default=0) / 32768
        print("%6.1f  %6.1f  %6.1f  %6.1f  %6.1f" % (k * step, db(left), db(right), db(both), db(peak)))


main()
