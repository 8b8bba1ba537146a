#pragma once

#include "engine/EngineMath.h"
#include "engine/FloatLanes.h"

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
    static constexpr int rules[] { 1, 0, 2, 3 };
    return rules[type < 0 ? 0 : (type > 3 ? 3 : type)];
}

/** The four rules that turn a block's programme into release times.
    `transient` is l (0 steady .. 1 rising), `deepestReductionDb` is b (<= 0),
    `holdExtended` is rule 3's extension (its counter above 0). */
ProgrammeTimes programmeRuleTimes (int rule, float transient, float deepestReductionDb, bool holdExtended) noexcept;

/** The times as per-sample coefficients (expCoefficient) and the hold in
    whole samples, at least 0. */
ProgrammeResult programmeResult (const ProgrammeTimes& times, double sampleRate) noexcept;

/** The three programme detectors (left, right, linked), one in each of the
    first three lanes (the fourth is spare). Once per block each takes the
    previous block's largest detector level and deepest gain reduction and
    gives the automatic release's attack, release and hold.

    Their one-pole coefficients are per-sample values applied once per block,
    so their time constants scale with the block length; the hold extension
    of rule 3 is counted in blocks. The factory presets were tuned so. */
class ProgrammeDetectors
{
public:
    static constexpr int left = 0, right = 1, linked = 2;

    /** States cleared; coefficients for the sample rate. */
    void prepare (double sampleRate) noexcept;

    /** Both levels of each detector start at its level; smoothing and extension cleared. */
    void restartAt (float levelL, float levelR, float levelLinked) noexcept;

    /** The block's step of every detector, from the levels and the deepest
        reductions in lanes left, right, linked: the levels (and rule 0's
        smoothing and rule 3's extension) move on, and the reading the result
        follows from is kept. Each lane is the same float arithmetic as one
        detector on its own. */
    void advance (int rule, FloatLanes levels, FloatLanes deepestReductionsDb) noexcept
    {
        // Per-sample coefficients, applied once per block on purpose.
        fast = onePole (fast, levels, fastCoefficient);
        slow = onePole (slow, levels, slowCoefficient);
        auto transients = FloatLanes::clampOf (FloatLanes::all (6.0f) * (fast - slow), FloatLanes::all (0.0f),
                                               FloatLanes::all (1.0f));

        if (rule == 0)
        {
            smoothedTransients = onePole (smoothedTransients, transients,
                                          FloatLanes::select (FloatLanes::greaterThan (transients, smoothedTransients),
                                                              riseCoefficient, fallCoefficient));
            transients = smoothedTransients;
        }

        if (rule == 3)
            extendHolds();

        transients.store (lastTransients);
        deepestReductionsDb.store (lastReductionsDb);
    }

    /** A detector's last advance under the rule, as coefficients and hold. */
    ProgrammeResult result (int rule, int detector) const noexcept;

    int getExtensionBlocks (int detector) const noexcept { return extensionBlocks[detector]; }

    /** 0, or NaN when a state is not finite (x * 0 is NaN only for Inf and NaN). */
    float probe() const noexcept
    {
        float lanes[4];
        (fast * 0.0f + slow * 0.0f + smoothedTransients * 0.0f).store (lanes);
        return lanes[left] + lanes[right] + lanes[linked]; // the spare lane left out
    }

private:
    /** Rule 3: 40 ms of blocks of longer hold after each rise, counting down otherwise. */
    void extendHolds() noexcept;

    double sampleRate = 44100.0;
    int extensionOnRise = 0; // 40 ms, counted as blocks

    FloatLanes fast = FloatLanes::all (0.0f);
    FloatLanes slow = FloatLanes::all (0.0f);
    FloatLanes smoothedTransients = FloatLanes::all (0.0f); // rule 0 only
    FloatLanes fastCoefficient = FloatLanes::all (0.0f);    // 5 ms
    FloatLanes slowCoefficient = FloatLanes::all (0.0f);    // 80 ms
    FloatLanes riseCoefficient = FloatLanes::all (0.0f);    // 18 ms
    FloatLanes fallCoefficient = FloatLanes::all (0.0f);    // 120 ms
    int extensionBlocks[4] {};     // rule 3: blocks of +30 ms hold left
    float lastTransients[4] {};   // the last advance's l
    float lastReductionsDb[4] {}; // and b
};
} // namespace kiro::engine
