#!/usr/bin/python3
"""The largest self-similarity of a recording at any lag from LEAST to MOST seconds.

Self-similarity at a lag is the correlation of the recording with itself shifted by that lag,
over the part where the two overlap: 1 when the sound repeats exactly after the lag (a loop),
near 0 when what comes later has nothing in common with what came before. Prints
"similarity MAX at LAG s".

    self_similarity.py FILE.wav SKIP LEAST MOST
SKIP seconds at the start are left out (a fade-in, the scene loading).
"""
import sys
import wave

import numpy as np

RATE = 4000  # enough for melody, bass and chords; keeps the transforms small


def read_mono(path):
    with wave.open(path, "rb") as w:
        if w.getsampwidth() != 2:
            raise SystemExit(f"{path}: expected 16-bit samples")
        frames = np.frombuffer(w.readframes(w.getnframes()), dtype=np.int16)
        channels, rate = w.getnchannels(), w.getframerate()
    samples = frames.astype(np.float64).reshape(-1, channels).mean(axis=1)
    # Down to RATE by averaging whole blocks: a crude low-pass, and the lags stay exact.
    block = max(1, rate // RATE)
    usable = len(samples) // block * block
    return samples[:usable].reshape(-1, block).mean(axis=1), rate / block


def main():
    if len(sys.argv) != 5:
        raise SystemExit(__doc__)
    path, skip, least, most = sys.argv[1], *map(float, sys.argv[2:])
    x, rate = read_mono(path)
    x = x[int(skip * rate):]
    x = x - x.mean()
    n = len(x)
    lo, hi = int(least * rate), int(most * rate)
    if hi >= n or lo < 1:
        raise SystemExit(f"{path}: {n / rate:.1f} s is too short for lags up to {most} s")
    size = 1 << (2 * n - 1).bit_length()
    spectrum = np.fft.rfft(x, size)
    products = np.fft.irfft(spectrum * np.conj(spectrum), size)[:n]
    # Energy of the overlapping parts: the head x[:n-L] and the tail x[L:].
    energy = np.concatenate(([0.0], np.cumsum(x * x)))
    lags = np.arange(lo, hi + 1)
    head = energy[n - lags]
    tail = energy[n] - energy[lags]
    similarity = products[lags] / np.sqrt(np.maximum(head * tail, 1e-12))
    at = int(np.argmax(similarity))
    print(f"similarity {similarity[at]:.4f} at {lags[at] / rate:.3f} s")


if __name__ == "__main__":
    main()
