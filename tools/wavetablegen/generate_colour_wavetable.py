#!/usr/bin/env python3
"""Writes engine/ColourWavetable.cpp: four smooth, periodic, zero-mean,
noise-like single-cycle waves of 2048 points, each with a peak magnitude of
exactly 1.0.

Each wave is a sum of harmonics with random phases and a falling spectrum,
rotated so that its opening points lie close to the fixed ones the colour
stage starts from (waves 0 and 1), then bent onto them with a narrow,
zero-mean correction at the start of the cycle. Only the standard library is
used, and the output depends on nothing but this file.

    python3 tools/wavetablegen/generate_colour_wavetable.py engine/ColourWavetable.cpp
"""

import math
import random
import struct
import sys

SIZE = 2048
HARMONICS = 64

# The opening points of waves 0 and 1 (waves 2 and 3 are free).
OPENINGS = {
    0: [-0.7378, -0.7431, -0.7465, -0.7473, -0.7446],
    1: [-0.6406, -0.6437, -0.6441, -0.6418, -0.6367],
}

RMS_RANGE = (0.395, 0.435)
CROSSINGS_RANGE = (10, 26)
MAX_STEP = 0.04


def to_float32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def literal(x):
    text = "%.9g" % x
    if "." not in text and "e" not in text:
        text += ".0"
    return text + "f"


def harmonic_wave(rng):
    """A sum of harmonics: amplitude about 1/k up to harmonic 14, then a
    quieter band of fine detail, so the curve bends as sharply as the
    opening points ask without gaining zero crossings."""
    parts = []
    for k in range(1, HARMONICS + 1):
        amplitude = rng.uniform(0.6, 1.4) / k if k <= 14 else rng.uniform(0.3, 1.0) * 0.012
        parts.append((k, amplitude, rng.uniform(0.0, 2.0 * math.pi)))
    wave = []
    for n in range(SIZE):
        phase = 2.0 * math.pi * n / SIZE
        wave.append(sum(a * math.sin(k * phase + p) for k, a, p in parts))
    return wave


def normalised(wave):
    mean = sum(wave) / SIZE
    centred = [x - mean for x in wave]
    peak = max(abs(x) for x in centred)
    return [x / peak for x in centred]


def rms(wave):
    return math.sqrt(sum(x * x for x in wave) / SIZE)


def zero_crossings(wave):
    return sum(1 for n in range(SIZE) if (wave[n] < 0.0) != (wave[(n + 1) % SIZE] < 0.0))


def largest_step(wave):
    return max(abs(wave[(n + 1) % SIZE] - wave[n]) for n in range(SIZE))


def best_rotation(wave, opening):
    """The start point whose next five values lie closest to the opening."""
    def cost(start):
        return sum((wave[(start + i) % SIZE] - t) ** 2 for i, t in enumerate(opening))
    start = min(range(SIZE), key=cost)
    return wave[start:] + wave[:start], cost(start)


def solve(matrix, rhs):
    """Gaussian elimination with partial pivoting."""
    n = len(rhs)
    m = [row[:] + [rhs[i]] for i, row in enumerate(matrix)]
    for col in range(n):
        pivot = max(range(col, n), key=lambda r: abs(m[r][col]))
        m[col], m[pivot] = m[pivot], m[col]
        for r in range(col + 1, n):
            f = m[r][col] / m[col][col]
            for c in range(col, n + 1):
                m[r][c] -= f * m[col][c]
    x = [0.0] * n
    for r in reversed(range(n)):
        x[r] = (m[r][n] - sum(m[r][c] * x[c] for c in range(r + 1, n))) / m[r][r]
    return x


def bend_onto_opening(wave, opening, width=7.0):
    """Adds a narrow, smooth correction around the start of the cycle (a
    Gaussian times polynomials in n - 2, wrapping round the cycle) so that,
    after removing the mean and renormalising the peak, the first points
    equal the opening."""
    def distance(n):
        d = n - 2
        return d - SIZE if d > SIZE // 2 else d

    basis = []
    for power in range(len(opening)):
        b = [math.exp(-0.5 * (distance(n) / width) ** 2) * (distance(n) / width) ** power for n in range(SIZE)]
        mean = sum(b) / SIZE
        basis.append([v - mean for v in b])

    scale = 1.0
    result = wave
    for _ in range(50):
        matrix = [[basis[j][i] for j in range(len(basis))] for i in range(len(opening))]
        rhs = [opening[i] * scale - wave[i] for i in range(len(opening))]
        weights = solve(matrix, rhs)
        bent = [wave[n] + sum(w * b[n] for w, b in zip(weights, basis)) for n in range(SIZE)]
        peak = max(abs(x) for x in bent)
        result = [x / peak for x in bent]
        if abs(peak - scale) < 1e-12:
            break
        scale = peak
    return result


def finished(wave):
    """Rounded to float, with the peak exactly 1.0."""
    values = [to_float32(x) for x in wave]
    index = max(range(SIZE), key=lambda n: abs(values[n]))
    values[index] = 1.0 if values[index] > 0.0 else -1.0
    return values


def acceptable(wave, opening):
    if not (RMS_RANGE[0] <= rms(wave) <= RMS_RANGE[1]):
        return False
    if not (CROSSINGS_RANGE[0] <= zero_crossings(wave) <= CROSSINGS_RANGE[1]):
        return False
    if largest_step(wave) > MAX_STEP:
        return False
    if abs(sum(wave) / SIZE) > 1e-6:
        return False
    if max(abs(x) for x in wave) != 1.0:
        return False
    # The peak must stay away from the bent opening.
    if any(abs(wave[n]) > 0.95 for n in list(range(0, 40)) + list(range(SIZE - 40, SIZE))):
        return False
    return all(abs(wave[i] - t) < 2e-5 for i, t in enumerate(opening or []))


def make_wave(index):
    opening = OPENINGS.get(index)
    seed = 1000 * (index + 1)
    while True:
        rng = random.Random(seed)
        wave = normalised(harmonic_wave(rng))
        seed += 1
        if opening is not None:
            wave, cost = best_rotation(wave, opening)
            if cost > 1e-4:
                continue
            wave = bend_onto_opening(wave, opening)
        wave = finished(wave)
        if acceptable(wave, opening):
            return wave, seed - 1


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else "engine/ColourWavetable.cpp"
    waves = []
    for index in range(4):
        wave, seed = make_wave(index)
        sys.stderr.write("wave %d: seed %d, rms %.4f, crossings %d, largest step %.4f\n"
                         % (index, seed, rms(wave), zero_crossings(wave), largest_step(wave)))
        waves.append(wave)

    with open(path, "w") as out:
        out.write("// Generated by tools/wavetablegen/generate_colour_wavetable.py; do not edit.\n\n")
        out.write('#include "engine/ColourWavetable.h"\n\n')
        out.write("namespace kiro::engine\n{\n")
        out.write("// clang-format off\n")
        out.write("const float colourWavetable[colourWavetableWaves * colourWavetableSize] {\n")
        for index, wave in enumerate(waves):
            out.write("    // wave %d\n" % index)
            for start in range(0, SIZE, 8):
                out.write("    " + " ".join(literal(x) + "," for x in wave[start:start + 8]) + "\n")
        out.write("};\n")
        out.write("// clang-format on\n")
        out.write("} // namespace kiro::engine\n")


if __name__ == "__main__":
    main()
