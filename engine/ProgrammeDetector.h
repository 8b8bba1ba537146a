#pragma once

#include "engine/EngineMath.h"
#include "engine/FloatLanes.h"

#include <algorithm>

namespace kiro::engine
{
/** Times in ms that a programme rule gives for a block. */
struct ProgrammeTimes
{
    float holdMs = 0.0f;
    float attackMs = 0.0f;
    float stage1Ms = 0.0f;
    float stage3Ms = 0.0f;
};

/** The automatic release's coefficients for a block: per-sample one-pole
    coefficients and the hold in samples. */
struct ProgrammeResult
{
    float attackCoefficient = 1.0f;
    float stage1Coefficient = 1.0f;
    float stage3Coefficient = 1.0f;
    int holdSamples = 0;
};

/** Compressor types 0..3 use rules 1, 0, 2 and 3. */
inline int programmeRuleForType (int type) noexcept
{
    constexpr int rules[] { 1, 0, 2, 3 };
    return rules[type < 0 ? 0 : (type > 3 ? 3 : type)];
}

/** The four rules that turn a block's programme into release times.
    `transient` is l (0 steady .. 1 rising), `deepestReductionDb` is b (<= 0),
    `holdExtended` is rule 3's extension (its counter above 0). */
ProgrammeTimes programmeRuleTimes (int rule, float transient, float deepestReductionDb, bool holdExtended) noexcept;

/** The times as per-sample coefficients (expCoefficient) and the hold in
    whole samples, at least 0. samplesPerMs is sampleRate / 1000, worked out
    once per rate rather than in the block's chain of divisions. */
ProgrammeResult programmeResult (const ProgrammeTimes& times, double sampleRate, double samplesPerMs) noexcept;

/** One programme detector (left, right or linked). Once per block it takes
    the previous block's largest detector level and deepest gain reduction
    and gives the automatic release's attack, release and hold.

    Its one-pole coefficients are per-sample values applied once per block,
    so their time constants scale with the block length; the hold extension
    of rule 3 is counted in blocks. The factory presets were tuned so. */
class ProgrammeDetector
{
public:
    /** States cleared; coefficients for the sample rate. */
    void prepare (double sampleRate) noexcept;

    /** Both levels start at the level; smoothing and extension cleared. */
    void restartAt (float level) noexcept;

    /** The block's step: the levels (and rule 0's smoothing and rule 3's
        extension) move on, and the reading the result follows from is kept.
        Inline: the automatic release advances three detectors every block. */
    void advance (int rule, float level, float deepestReductionDb) noexcept
    {
        // Per-sample coefficients, applied once per block on purpose.
        fast = onePole (fast, level, fastCoefficient);
        slow = onePole (slow, level, slowCoefficient);
        lastTransient = clampToUnit (6.0f * (fast - slow));

        if (rule == 0)
        {
            smoothedTransient = onePole (smoothedTransient, lastTransient,
                                         lastTransient > smoothedTransient ? riseCoefficient : fallCoefficient);
            lastTransient = smoothedTransient;
        }

        if (rule == 3)
            extensionBlocks = fast > slow ? extensionOnRise : std::max (extensionBlocks - 1, 0);

        lastReductionDb = deepestReductionDb;
    }

    /** The last advance's times under the rule, as coefficients and hold. */
    ProgrammeResult result (int rule) const noexcept;

    /** advance, then its result. */
    ProgrammeResult update (int rule, float level, float deepestReductionDb) noexcept
    {
        advance (rule, level, deepestReductionDb);
        return result (rule);
    }

    int getExtensionBlocks() const noexcept { return extensionBlocks; }
    /** 0, or NaN when a state is not finite (x * 0 is NaN only for Inf and NaN). */
    float probe() const noexcept { return fast * 0.0f + slow * 0.0f + smoothedTransient * 0.0f; }

private:
    /** clamp01 (a NaN passes as well) by a min and a max in lanes: on
        programme the rise is a coin toss, which a branch would miss. */
    static float clampToUnit (float x) noexcept
    {
        return FloatLanes::clampOf (FloatLanes::all (x), FloatLanes::all (0.0f), FloatLanes::all (1.0f)).left();
    }

    double sampleRate = 44100.0;
    double samplesPerMs = 44.1;
    int extensionOnRise = 0; // rule 3: 40 ms of blocks, counted as samples

    float fast = 0.0f;
    float slow = 0.0f;
    float smoothedTransient = 0.0f; // rule 0 only
    float fastCoefficient = 0.0f;   // 5 ms
    float slowCoefficient = 0.0f;   // 80 ms
    float riseCoefficient = 0.0f;   // 18 ms
    float fallCoefficient = 0.0f;   // 120 ms
    int extensionBlocks = 0;        // rule 3: blocks of +30 ms hold left
    float lastTransient = 0.0f;     // the last advance's l
    float lastReductionDb = 0.0f;   // and b
};
} // namespace kiro::engine
