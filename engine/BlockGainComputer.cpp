#include "engine/BlockGainComputer.h"

#include "engine/GainComputer.h"
#include "engine/VectorPath.h"

#include <algorithm>

namespace kiro::engine
{
namespace
{
    float sumOfLanes (FloatLanes lanes) noexcept
    {
        float x[4];
        lanes.store (x);
        return (x[0] + x[1]) + (x[2] + x[3]);
    }

    float smallestOfLanes (FloatLanes lanes) noexcept
    {
        float x[4];
        lanes.store (x);
        return std::min (std::min (x[0], x[1]), std::min (x[2], x[3]));
    }

    /** The totals four samples at a time, then the samples of a last partial
        group one at a time (a sum's order differs from one sample at a time,
        well within a float's rounding). The new value goes first into min and
        max: a NaN leaves the running value, as std::min and std::max do. */
    class TotalsInLanes
    {
    public:
        void add (FloatLanes changeDb, FloatLanes firstChangeDb, bool withFirst) noexcept
        {
            const auto reduction = FloatLanes::max (zero, FloatLanes::negate (changeDb));
            deepest = FloatLanes::min (changeDb, deepest);
            sum = sum + reduction;

            if (withFirst)
                sumOfLarger = sumOfLarger + FloatLanes::max (reduction, FloatLanes::max (zero, FloatLanes::negate (firstChangeDb)));
        }

        ReductionTotals reduced (bool withFirst) const noexcept
        {
            const auto sumDb = sumOfLanes (sum);
            return { smallestOfLanes (deepest), sumDb, withFirst ? sumOfLanes (sumOfLarger) : sumDb };
        }

        static void add (ReductionTotals& totals, float changeDb, const float* firstChangeDb) noexcept
        {
            totals.deepestDb = std::min (totals.deepestDb, changeDb);
            totals.sumDb += std::max (-changeDb, 0.0f);
            totals.sumOfLargerDb = firstChangeDb != nullptr ? totals.sumOfLargerDb + std::max (std::max (-*firstChangeDb, -changeDb), 0.0f)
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
    if (thresholdsDb == nullptr && hardBlends == nullptr)
    {
        // The knee holds for the block: worked out once, and left out when hard.
        const auto knee = kneeLanes (FloatLanes::all (steadyThresholdDb), FloatLanes::all (steadyHardBlend));
        const auto steadyKnee = [&knee] (int) { return knee; };

        if (FloatLanes::allOf (knee.softKnee)) // the lanes are all alike
            return run<type, true> (numSamples, steadyKnee, outputs);

        return run<type, false> (numSamples, steadyKnee, outputs);
    }

    const auto thresholdAt = [this] (int n)
    { return thresholdsDb != nullptr ? FloatLanes::load (thresholdsDb + n) : FloatLanes::all (steadyThresholdDb); };
    const auto hardBlendAt = [this] (int n)
    { return hardBlends != nullptr ? FloatLanes::load (hardBlends + n) : FloatLanes::all (steadyHardBlend); };
    return run<type, true> (numSamples, [&] (int n) { return kneeLanes (thresholdAt (n), hardBlendAt (n)); }, outputs);
}

template <int type, bool mayBeSoft, typename KneeAt>
ReductionTotals BlockGainComputer::run (int numSamples, KneeAt&& kneeAt, const Outputs& outputs) const noexcept
{
    using Lanes = FloatLanes;
    const auto withFirst = outputs.firstChangesDb != nullptr;
    auto* const samplesA = outputs.gainStage[0].samples;
    auto* const samplesB = outputs.gainStage[1].samples;
    const auto detailGainA = outputs.gainStage[0].detailGain;
    const auto detailGainB = outputs.gainStage[1].detailGain;

    const auto resultAt = [&] (int n)
    {
        const auto levelDb = levelsKnown ? Lanes::load (levelsDb + n) : gainComputerLevelDb (Lanes::load (envelopes + n));
        auto result = gainComputerResult (gainChangeDb<mayBeSoft> (levelDb, kneeAt (n), type));

        if (outputs.gains != nullptr)
            result.gain.store (outputs.gains + n);

        if (withFirst)
        {
            const auto agree = Lanes::equal (Lanes::load (envelopes + n), Lanes::load (outputs.firstEnvelopes + n));
            result.changeDb = Lanes::select (agree, Lanes::load (outputs.firstChangesDb + n), result.changeDb);
        }

        result.changeDb.store (outputs.changesDb + n);
        return result;
    };

    TotalsInLanes lanes;
    const auto quads = numSamples & ~3;

    for (int n = 0; n < quads; n += 4)
    {
        const auto result = resultAt (n);
        lanes.add (result.changeDb, withFirst ? Lanes::load (outputs.firstChangesDb + n) : result.changeDb, withFirst);

        if (samplesA != nullptr)
        {
            // Both channels read before either is written: a host's channels may
            // lie a multiple of 4 kB apart, and a read that follows a write at
            // such a distance stalls.
            const auto a = Lanes::load (samplesA + n);
            const auto b = samplesB != nullptr ? Lanes::load (samplesB + n) : a;
            const auto stagedA = gainStaged (a, result.gain, detailGainA, outputs.outputDrift);

            if (samplesB != nullptr)
                gainStaged (b, result.gain, detailGainB, outputs.outputDrift).store (samplesB + n);

            stagedA.store (samplesA + n);
        }
    }

    auto totals = lanes.reduced (withFirst);

    if (quads == numSamples)
        return totals;

    float gains[4];
    resultAt (quads).gain.store (gains);

    for (int n = quads; n < numSamples; ++n)
    {
        TotalsInLanes::add (totals, outputs.changesDb[n], withFirst ? outputs.firstChangesDb + n : nullptr);

        if (samplesA != nullptr)
        {
            const auto gain = gains[n - quads];
            samplesA[n] = gainStaged (samplesA[n], gain, detailGainA, outputs.outputDrift);
            if (samplesB != nullptr)
                samplesB[n] = gainStaged (samplesB[n], gain, detailGainB, outputs.outputDrift);
        }
    }

    return totals;
}
} // namespace kiro::engine
