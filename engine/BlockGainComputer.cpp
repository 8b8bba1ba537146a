#include "engine/BlockGainComputer.h"

#include "engine/GainComputer.h"
#include "engine/VectorPath.h"

#include <algorithm>

namespace kiro::engine
{
namespace
{
    /** The totals four samples at a time, then the samples of a last partial
        group one at a time (a sum's order differs from one sample at a time,
        well within a float's rounding). The new value goes first into min and
        max: a NaN leaves the running value, as std::min and std::max do.
        With a first channel the larger reductions of both are summed too. */
    template <bool withFirst>
    class TotalsInLanes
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

    template <typename Sample>
    Sample gainStaged (Sample v, Sample gain, float detailGain, float outputDrift) noexcept
    {
        return v * gain * detailGain * outputDrift;
    }
} // namespace

ReductionTotals BlockGainComputer::process (int numSamples, int type, const Outputs& outputs) const noexcept
{
    const auto padded = (numSamples + 3) & ~3;

    for (int n = numSamples; n < padded; ++n)
    {
        if (thresholdsDb != nullptr)
            thresholdsDb[n] = thresholdsDb[numSamples - 1];

        if (hardBlends != nullptr)
            hardBlends[n] = hardBlends[numSamples - 1];

        envelopes[n] = envelopes[numSamples - 1];
        levelsDb[n] = levelsDb[numSamples - 1];
    }

    ReductionTotals totals;

    // One loop per type, so that the ratio's branches go out of the loop.
    runVectorised ([&]
    {
        // Copies in the loop's own function: the stores cannot reach them, so
        // their values stay in registers.
        const auto computer = *this;
        const auto taken = outputs;

        switch (type)
        {
            case 0: totals = computer.processType<0> (numSamples, taken); break;
            case 1: totals = computer.processType<1> (numSamples, taken); break;
            case 2: totals = computer.processType<2> (numSamples, taken); break;
            default: totals = computer.processType<3> (numSamples, taken); break;
        }
    });

    return totals;
}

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

ReductionTotals BlockGainComputer::takeFirstWhereEnvelopesAgree (const float* firstEnvelopes, const float* envelopes,
                                                                 const float* firstChangesDb, float* changesDb,
                                                                 int numSamples) noexcept
{
    using Lanes = FloatLanes;
    TotalsInLanes<true> lanes;
    const auto quads = numSamples & ~3;
    auto n = 0;

    for (; n < quads; n += 4)
    {
        const auto agree = Lanes::equal (Lanes::load (envelopes + n), Lanes::load (firstEnvelopes + n));
        const auto firstChangeDb = Lanes::load (firstChangesDb + n);
        const auto changeDb = Lanes::select (agree, firstChangeDb, Lanes::load (changesDb + n));
        changeDb.store (changesDb + n);
        lanes.add (changeDb, firstChangeDb);
    }

    auto totals = lanes.reduced();

    // The rest of the block, and its padding.
    for (; n < numSamples; ++n)
    {
        if (envelopes[n] == firstEnvelopes[n])
            changesDb[n] = firstChangesDb[n];

        TotalsInLanes<true>::add (totals, changesDb[n], firstChangesDb[n]);
    }

    for (; n < ((numSamples + 3) & ~3); ++n)
        if (envelopes[n] == firstEnvelopes[n])
            changesDb[n] = firstChangesDb[n];

    return totals;
}
} // namespace kiro::engine
