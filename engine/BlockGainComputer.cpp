#include "engine/BlockGainComputer.h"

namespace kiro::engine
{
void BlockGainComputer::padBlockEnd (int numSamples) const noexcept
{
    for (int n = numSamples; n < ((numSamples + 3) & ~3); ++n)
    {
        if (thresholdsDb != nullptr)
            thresholdsDb[n] = thresholdsDb[numSamples - 1];

        if (hardBlends != nullptr)
            hardBlends[n] = hardBlends[numSamples - 1];

        envelopes[n] = envelopes[numSamples - 1];
        levelsDb[n] = levelsDb[numSamples - 1];
    }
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
