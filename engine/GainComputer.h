#pragma once

namespace kiro::engine
{
/** The static curve of the compressor: pure functions, so the editor could
    draw them and tests check them exactly. Levels and thresholds in dB. */

/** Ratio for a level `overDb` above the threshold: the type's base ratio plus
    a programme-dependent add that grows with the overshoot. */
float compressionRatio (int type, float overDb) noexcept;

/** Soft-knee width in dB: 0 for a hard knee (hardBlend 1), wider at lower thresholds. */
float kneeWidthDb (float thresholdDb, float hardBlend) noexcept;

/** Gain change in dB (<= 0) for a detector level in dB: knee, the -48 dB cap
    and the easing of deep reductions by up to 15 %. */
float gainChangeDb (float levelDb, float thresholdDb, int type, float hardBlend) noexcept;

/** Linear gain for a linear envelope level. */
float gainFor (float envelope, float thresholdDb, int type, float hardBlend) noexcept;
} // namespace kiro::engine
