#include "engine/BlockGainComputer.h"

#include "engine/VectorPath.h"

#include <algorithm>

namespace kiro::engine
{
namespace
{
    /** Running totals four samples at a time (a sum's order differs from one
        sample at a time, well within a float's rounding). The new value goes
        first into min and max: a NaN leaves the running value, as std::min
        and std::max do. */
    class Totals
    {
    public:
        void add (FloatLanes changeDb) noexcept
        {
            deepest = FloatLanes::min (changeDb, deepest);
            sum = sum + reductionOf (changeDb);
        }

        /** With the first channel's changes: the larger reductions of both summed too. */
        void add (FloatLanes changeDb, FloatLanes firstChangeDb) noexcept
        {
            add (changeDb);
            sumOfLarger = sumOfLarger + FloatLanes::max (reductionOf (changeDb), reductionOf (firstChangeDb));
        }

        ReductionTotals reduced() const noexcept { return { deepest.smallestLane(), sum.sumOfLanes(), sumOfLarger.sumOfLanes() }; }

        /** A block's last count (0 to 3) changes, the lanes past them no change. */
        static FloatLanes lastChanges (const float* changesDb, int count) noexcept
        {
            float four[4] {};
            std::copy_n (changesDb, count, four);
            return FloatLanes::load (four);
        }

    private:
        static FloatLanes reductionOf (FloatLanes changeDb) noexcept
        {
            return FloatLanes::max (FloatLanes::all (0.0f), FloatLanes::negate (changeDb));
        }

        FloatLanes deepest = FloatLanes::all (0.0f), sum = deepest, sumOfLarger = deepest;
    };

    /** Four values from n on, or the first count of them. */
    FloatLanes lanesAt (const float* values, int n, int count) noexcept
    {
        return count == 4 ? FloatLanes::load (values + n) : FloatLanes::loadFirst (values + n, count);
    }

    FloatLanes lanesAt (const BlockRamp& setting, int n, int count) noexcept
    {
        return setting.ramp != nullptr ? lanesAt (setting.ramp, n, count) : FloatLanes::all (setting.value);
    }
} // namespace

ReductionTotals BlockGainComputer::process (const float* envelopes, const float* levelsDb, float* gains, float* changesDb,
                                            int numSamples) const noexcept
{
    return runVectorised ([computer = *this, envelopes, levelsDb, gains, changesDb, numSamples]
                          { return run (computer, envelopes, levelsDb, gains, changesDb, numSamples); });
}

ReductionTotals BlockGainComputer::run (BlockGainComputer computer, const float* envelopes, const float* levelsDb, float* gains,
                                        float* changesDb, int numSamples) noexcept
{
    // Where threshold and blend hold, the knee is worked out once.
    const auto steady = computer.thresholdDb.ramp == nullptr && computer.hardBlend.ramp == nullptr;
    const auto steadyKnee = kneeLanes (FloatLanes::all (computer.thresholdDb.value), FloatLanes::all (computer.hardBlend.value));

    const auto changeAt = [&] (int n, int count)
    {
        const auto levelDb = levelsDb != nullptr ? lanesAt (levelsDb, n, count) : gainComputerLevelDb (lanesAt (envelopes, n, count));
        const auto knee = steady ? steadyKnee
                                 : kneeLanes (lanesAt (computer.thresholdDb, n, count), lanesAt (computer.hardBlend, n, count));
        return gainChangeDb (levelDb, knee, computer.type);
    };

    Totals lanes;
    const auto quads = numSamples & ~3;

    for (int n = 0; n < quads; n += 4)
    {
        const auto changeDb = changeAt (n, 4);
        gainOfDb (changeDb).store (gains + n);
        changeDb.store (changesDb + n);
        lanes.add (changeDb);
    }

    if (quads < numSamples)
    {
        const auto count = numSamples - quads;
        const auto changeDb = changeAt (quads, count);
        float lastGains[4], lastChangesDb[4];
        gainOfDb (changeDb).store (lastGains);
        changeDb.store (lastChangesDb);
        std::copy_n (lastGains, count, gains + quads);
        std::copy_n (lastChangesDb, count, changesDb + quads);
        lanes.add (Totals::lastChanges (lastChangesDb, count));
    }

    // One channel's sum of the larger reductions is its own sum.
    auto totals = lanes.reduced();
    totals.sumOfLargerDb = totals.sumDb;
    return totals;
}

ReductionTotals BlockGainComputer::takeFirstWhereEnvelopesAgree (const float* firstEnvelopes, const float* envelopes,
                                                                 const float* firstChangesDb, float* changesDb,
                                                                 int numSamples) noexcept
{
    using Lanes = FloatLanes;
    Totals lanes;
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

    for (; n < numSamples; ++n)
        if (envelopes[n] == firstEnvelopes[n])
            changesDb[n] = firstChangesDb[n];

    if (quads < numSamples)
        lanes.add (Totals::lastChanges (changesDb + quads, numSamples - quads),
                   Totals::lastChanges (firstChangesDb + quads, numSamples - quads));

    return lanes.reduced();
}
} // namespace kiro::engine
