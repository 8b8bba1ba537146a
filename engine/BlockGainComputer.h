#pragma once

#include "engine/BlockRamp.h"
#include "engine/GainComputer.h"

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

/** The gain computer over one channel's block, four samples at a time: no
    sample depends on another. Per sample it takes the envelope (linear), or
    the envelope's level in dB where the envelope pass had it, and gives the
    gain change in dB (<= 0) and the linear gain, and totals the changes. */
struct BlockGainComputer
{
    BlockRamp thresholdDb; // effective: parameter, drift and type
    BlockRamp hardBlend;
    int type = 0;

    /** levelsDb null: the levels from the envelopes. The totals' sum of the
        larger reductions is the channel's own sum. */
    ReductionTotals process (const float* envelopes, const float* levelsDb, float* gains, float* changesDb,
                             int numSamples) const noexcept;

    /** For the second channel of a stereo pair, after both have run: where its
        envelopes equal the first channel's it takes the first one's change,
        as if the computer had run once for both (in place). Returns its
        totals, with the larger reductions of both. */
    static ReductionTotals takeFirstWhereEnvelopesAgree (const float* firstEnvelopes, const float* envelopes,
                                                         const float* firstChangesDb, float* changesDb,
                                                         int numSamples) noexcept;

private:
    static ReductionTotals run (BlockGainComputer computer, const float* envelopes, const float* levelsDb, float* gains,
                                float* changesDb, int numSamples) noexcept;
};
} // namespace kiro::engine
