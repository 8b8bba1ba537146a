#pragma once

namespace kiro::engine
{
/** A channel's gain changes over a block, summed up for the meters, the
    auto-gain and the automatic release. */
struct ReductionTotals
{
    float deepestDb = 0.0f;          // the smallest change, at most 0
    float sumDb = 0.0f;              // of the reductions, max (-change, 0)
    float sumOfLargerDb = 0.0f;      // of the larger of both channels' reductions
};

/** The gain computer over a block, four samples at a time: no sample depends
    on another. The inputs are per sample: the envelopes (linear), their levels
    in dB when levelsKnown (else computed here from the envelopes), the
    thresholds and hard blends; a null threshold or hard blend array stands for
    its steady value in every sample. The lanes past the block's end repeat its
    last sample, so every array must hold numSamples rounded up to a multiple
    of 4; the inputs' padding is written here. The results are the linear gains
    and the gain changes in dB (<= 0), and the same pass takes what reads them
    sample by sample without a state: the totals and, where nothing comes
    between, the gain stage. */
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
        float* gains = nullptr; // not kept when null

        /** The channel that ran first, for the second of a stereo pair: where
            its envelopes equal these its change is taken, as if the computer
            had run once for both, and sumOfLargerDb takes both channels. */
        const float* firstEnvelopes = nullptr;
        const float* firstChangesDb = nullptr;

        /** The gain stage with detail inactive: both channels read before either is written. */
        GainStageChannel gainStage[2];
        float outputDrift = 1.0f;
    };

    /** Over one channel (or both, sharing it); returns its totals, with
        sumOfLargerDb its own sum unless firstChangesDb is given. */
    ReductionTotals process (int numSamples, int type, const Outputs& outputs) const noexcept;

    /** The gains and changes alone. */
    void process (int numSamples, int type, float* gains, float* changesDb) const noexcept
    {
        Outputs outputs;
        outputs.changesDb = changesDb;
        outputs.gains = gains;
        process (numSamples, type, outputs);
    }

private:
    template <int type>
    ReductionTotals processType (int numSamples, const Outputs& outputs) const noexcept;

    template <int type, bool mayBeSoft, typename KneeAt>
    ReductionTotals run (int numSamples, KneeAt&& kneeAt, const Outputs& outputs) const noexcept;
};
} // namespace kiro::engine
