#include "engine/BlockGainComputer.h"

#include "engine/GainComputer.h"
#include "engine/VectorPath.h"

namespace kiro::engine
{
void BlockGainComputer::process (int numSamples, int type, float* gains, float* changesDb) const noexcept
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

    // One loop per type, so that the ratio's branches go out of the loop.
    runVectorised ([&]
    {
        // A copy in the loop's own function: the stores cannot reach it, so
        // its values stay in registers.
        const auto computer = *this;

        switch (type)
        {
            case 0: computer.processType<0> (padded, gains, changesDb); break;
            case 1: computer.processType<1> (padded, gains, changesDb); break;
            case 2: computer.processType<2> (padded, gains, changesDb); break;
            default: computer.processType<3> (padded, gains, changesDb); break;
        }
    });
}

template <int type>
void BlockGainComputer::processType (int paddedSamples, float* gains, float* changesDb) const noexcept
{
    if (thresholdsDb == nullptr && hardBlends == nullptr)
    {
        // The knee holds for the block: worked out once, and left out when hard.
        const auto knee = kneeLanes (FloatLanes::all (steadyThresholdDb), FloatLanes::all (steadyHardBlend));
        const auto steadyKnee = [&knee] (int) { return knee; };

        if (FloatLanes::allOf (knee.softKnee)) // the lanes are all alike
            run<type, true> (paddedSamples, steadyKnee, gains, changesDb);
        else
            run<type, false> (paddedSamples, steadyKnee, gains, changesDb);

        return;
    }

    const auto thresholdAt = [this] (int n)
    { return thresholdsDb != nullptr ? FloatLanes::load (thresholdsDb + n) : FloatLanes::all (steadyThresholdDb); };
    const auto hardBlendAt = [this] (int n)
    { return hardBlends != nullptr ? FloatLanes::load (hardBlends + n) : FloatLanes::all (steadyHardBlend); };
    run<type, true> (paddedSamples, [&] (int n) { return kneeLanes (thresholdAt (n), hardBlendAt (n)); }, gains, changesDb);
}

template <int type, bool mayBeSoft, typename KneeAt>
void BlockGainComputer::run (int paddedSamples, KneeAt&& kneeAt, float* gains, float* changesDb) const noexcept
{
    for (int n = 0; n < paddedSamples; n += 4)
    {
        const auto levelDb = levelsKnown ? FloatLanes::load (levelsDb + n) : gainComputerLevelDb (FloatLanes::load (envelopes + n));
        const auto result = gainComputerResult (gainChangeDb<mayBeSoft> (levelDb, kneeAt (n), type));
        result.gain.store (gains + n);
        result.changeDb.store (changesDb + n);
    }
}
} // namespace kiro::engine
