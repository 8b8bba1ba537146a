#pragma once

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

    /** Over one channel (or both, sharing it); sumOfLargerDb is its own sum. */
    ReductionTotals process (int numSamples, int type, const Outputs& outputs) const noexcept;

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
    template <int type>
    ReductionTotals processType (int numSamples, const Outputs& outputs) const noexcept;

    template <int type, bool stageInPass>
    ReductionTotals processKnee (int numSamples, const Outputs& outputs) const noexcept;

    template <int type, bool mayBeSoft, bool stageInPass, typename KneeAt>
    ReductionTotals run (int numSamples, KneeAt&& kneeAt, const Outputs& outputs) const noexcept;
};
} // namespace kiro::engine
