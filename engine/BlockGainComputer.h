#pragma once

#include "engine/GainComputer.h"
#include "engine/VectorPath.h"

#include <algorithm>

namespace kiro::engine
{
/** A channel's gain changes over a block, summed up for the meters and the
    auto-gain. */
struct ReductionTotals
{
    float deepestDb = 0.0f;     // the smallest change, at most 0
    float sumDb = 0.0f;         // of the reductions, max (-change, 0)
    float sumOfLargerDb = 0.0f; // of the larger of both channels' reductions
};

/** The gain computer over a block, four samples at a time: no sample depends
    on another. The inputs are per sample: the envelopes (linear), their levels
    in dB when levelsKnown (else computed here from the envelopes), the
    thresholds and hard blends; a null threshold or hard blend array stands for
    its steady value in every sample. The lanes past the block's end repeat its
    last sample, so every array must hold numSamples rounded up to a multiple
    of 4; the inputs' padding is written here. The results are the gain
    changes in dB (<= 0) and their totals, and either the linear gains or,
    where nothing comes between, the gain stage run in the same pass. */
struct BlockGainComputer
{
    float* envelopes;
    float* levelsDb;
    bool levelsKnown;
    float* thresholdsDb;
    float* hardBlends;
    float steadyThresholdDb = 0.0f;
    float steadyHardBlend = 1.0f;

    /** Samples multiplied in place by their gain, a detail gain and the output drift. */
    struct GainStageChannel
    {
        float* samples = nullptr;
        float detailGain = 1.0f;
    };

    /** Where the results go. */
    struct Outputs
    {
        float* changesDb = nullptr;
        float* gains = nullptr; // kept unless the gain stage runs in the pass

        /** The gain stage in the pass, when the first channel's samples are
            given; a second channel shares the gains (both read before either
            is written). */
        GainStageChannel gainStage[2];
        float outputDrift = 1.0f;
    };

    /** Over one channel (or both, sharing it); sumOfLargerDb is its own sum.
        Inline, with the loop below: the engine's block then calls the loop's
        own function directly, one call level fewer. */
    ReductionTotals process (int numSamples, int type, const Outputs& outputs) const noexcept
    {
        if ((numSamples & 3) != 0)
            padBlockEnd (numSamples);

        // One loop per type, so that the ratio's branches go out of the loop.
        return runVectorised ([this, &outputs, numSamples, type]
        {
            // Copies in the loop's own function: the stores cannot reach
            // them, so their values stay in registers.
            const auto computer = *this;
            const auto taken = outputs;

            switch (type)
            {
                case 0: return computer.processType<0> (numSamples, taken);
                case 1: return computer.processType<1> (numSamples, taken);
                case 2: return computer.processType<2> (numSamples, taken);
                default: return computer.processType<3> (numSamples, taken);
            }
        });
    }

    /** The gains and changes alone. */
    void process (int numSamples, int type, float* gains, float* changesDb) const noexcept
    {
        Outputs outputs;
        outputs.changesDb = changesDb;
        outputs.gains = gains;
        process (numSamples, type, outputs);
    }

    /** For the second channel of a stereo pair, after both passes: where its
        envelopes equal the first channel's it takes the first one's change,
        as if the computer had run once for both (in place, padding
        included). Returns its totals, with the larger reductions of both. */
    static ReductionTotals takeFirstWhereEnvelopesAgree (const float* firstEnvelopes, const float* envelopes,
                                                         const float* firstChangesDb, float* changesDb,
                                                         int numSamples) noexcept;

private:
    /** The lanes past the block's end repeat its last sample. */
    void padBlockEnd (int numSamples) const noexcept;

    template <bool withFirst>
    class TotalsInLanes;

    template <int type>
    ReductionTotals processType (int numSamples, const Outputs& outputs) const noexcept;

    template <int type, bool stageInPass>
    ReductionTotals processKnee (int numSamples, const Outputs& outputs) const noexcept;

    template <int type, bool mayBeSoft, bool stageInPass, typename KneeAt>
    ReductionTotals run (int numSamples, KneeAt&& kneeAt, const Outputs& outputs) const noexcept;

    template <typename Sample>
    static Sample gainStaged (Sample v, Sample gain, float detailGain, float outputDrift) noexcept
    {
        return v * gain * detailGain * outputDrift;
    }
};

/** The totals four samples at a time, then the samples of a last partial
    group one at a time (a sum's order differs from one sample at a time,
    well within a float's rounding). The new value goes first into min and
    max: a NaN leaves the running value, as std::min and std::max do.
    With a first channel the larger reductions of both are summed too. */
template <bool withFirst>
class BlockGainComputer::TotalsInLanes
{
public:
    void add (FloatLanes changeDb, FloatLanes firstChangeDb) noexcept
    {
        const auto reduction = FloatLanes::max (zero, FloatLanes::negate (changeDb));
        deepest = FloatLanes::min (changeDb, deepest);
        sum = sum + reduction;

        if constexpr (withFirst)
            sumOfLarger = sumOfLarger + FloatLanes::max (reduction, FloatLanes::max (zero, FloatLanes::negate (firstChangeDb)));
    }

    ReductionTotals reduced() const noexcept
    {
        const auto sumDb = sum.sumOfLanes();
        return { deepest.smallestLane(), sumDb, withFirst ? sumOfLarger.sumOfLanes() : sumDb };
    }

    static void add (ReductionTotals& totals, float changeDb, float firstChangeDb) noexcept
    {
        totals.deepestDb = std::min (totals.deepestDb, changeDb);
        totals.sumDb += std::max (-changeDb, 0.0f);
        totals.sumOfLargerDb = withFirst ? totals.sumOfLargerDb + std::max (std::max (-firstChangeDb, -changeDb), 0.0f)
                                         : totals.sumDb;
    }

private:
    const FloatLanes zero = FloatLanes::all (0.0f);
    FloatLanes deepest = zero, sum = zero, sumOfLarger = zero;
};

template <int type>
ReductionTotals BlockGainComputer::processType (int numSamples, const Outputs& outputs) const noexcept
{
    if (outputs.gainStage[0].samples != nullptr)
        return processKnee<type, true> (numSamples, outputs);

    return processKnee<type, false> (numSamples, outputs);
}

template <int type, bool stageInPass>
ReductionTotals BlockGainComputer::processKnee (int numSamples, const Outputs& outputs) const noexcept
{
    if (thresholdsDb == nullptr && hardBlends == nullptr)
    {
        // The knee holds for the block: worked out once, and left out when hard.
        const auto knee = kneeLanes (FloatLanes::all (steadyThresholdDb), FloatLanes::all (steadyHardBlend));
        const auto steadyKnee = [&knee] (int) { return knee; };

        if (FloatLanes::allOf (knee.softKnee)) // the lanes are all alike
            return run<type, true, stageInPass> (numSamples, steadyKnee, outputs);

        return run<type, false, stageInPass> (numSamples, steadyKnee, outputs);
    }

    const auto thresholdAt = [this] (int n)
    { return thresholdsDb != nullptr ? FloatLanes::load (thresholdsDb + n) : FloatLanes::all (steadyThresholdDb); };
    const auto hardBlendAt = [this] (int n)
    { return hardBlends != nullptr ? FloatLanes::load (hardBlends + n) : FloatLanes::all (steadyHardBlend); };
    return run<type, true, stageInPass> (numSamples, [&] (int n) { return kneeLanes (thresholdAt (n), hardBlendAt (n)); },
                                         outputs);
}

template <int type, bool mayBeSoft, bool stageInPass, typename KneeAt>
ReductionTotals BlockGainComputer::run (int numSamples, KneeAt&& kneeAt, const Outputs& outputs) const noexcept
{
    using Lanes = FloatLanes;
    // Without a second channel the first stands in for it: its result is
    // stored first and then overwritten, which spares the loop a branch.
    auto* const samplesA = outputs.gainStage[0].samples;
    auto* const samplesB = outputs.gainStage[1].samples != nullptr ? outputs.gainStage[1].samples : samplesA;
    const auto detailGainA = outputs.gainStage[0].detailGain;
    const auto detailGainB = outputs.gainStage[1].detailGain;

    const auto resultAt = [&] (int n)
    {
        const auto levelDb = levelsKnown ? Lanes::load (levelsDb + n) : gainComputerLevelDb (Lanes::load (envelopes + n));
        const auto result = gainComputerResult (gainChangeDb<mayBeSoft> (levelDb, kneeAt (n), type));
        result.changeDb.store (outputs.changesDb + n);

        if constexpr (! stageInPass)
            result.gain.store (outputs.gains + n);

        return result;
    };

    TotalsInLanes<false> lanes;
    const auto quads = numSamples & ~3;
    float tailGains[4];

    // Over the padded block, as the arrays are; what reaches the block's
    // samples and totals takes a last partial group one sample at a time.
    for (int n = 0; n < numSamples; n += 4)
    {
        const auto result = resultAt (n);

        if (n == quads)
        {
            result.gain.store (tailGains);
            break;
        }

        lanes.add (result.changeDb, result.changeDb);

        if constexpr (stageInPass)
        {
            // Both channels read before either is written: a host's channels may
            // lie a multiple of 4 kB apart, and a read that follows a write at
            // such a distance stalls.
            const auto a = Lanes::load (samplesA + n);
            const auto b = Lanes::load (samplesB + n);
            const auto stagedA = gainStaged (a, result.gain, detailGainA, outputs.outputDrift);
            gainStaged (b, result.gain, detailGainB, outputs.outputDrift).store (samplesB + n);
            stagedA.store (samplesA + n);
        }
    }

    auto totals = lanes.reduced();

    for (int n = quads; n < numSamples; ++n)
    {
        TotalsInLanes<false>::add (totals, outputs.changesDb[n], outputs.changesDb[n]);

        if constexpr (stageInPass)
        {
            const auto gain = tailGains[n - quads];
            const auto a = samplesA[n];
            samplesB[n] = gainStaged (samplesB[n], gain, detailGainB, outputs.outputDrift);
            samplesA[n] = gainStaged (a, gain, detailGainA, outputs.outputDrift);
        }
    }

    return totals;
}
} // namespace kiro::engine
