#pragma once

namespace kiro::engine
{
/** The gain computer over a block, four samples at a time: no sample depends
    on another. The inputs are per sample: the envelopes (linear), their levels
    in dB when levelsKnown (else computed here from the envelopes), the
    thresholds and hard blends; a null threshold or hard blend array stands for
    its steady value in every sample. The lanes past the block's end repeat its
    last sample, so every array must hold numSamples rounded up to a multiple
    of 4; the inputs' padding is written here. The results are the linear gains
    and the gain changes in dB (<= 0). */
struct BlockGainComputer
{
    float* envelopes;
    float* levelsDb;
    bool levelsKnown;
    float* thresholdsDb;
    float* hardBlends;
    float steadyThresholdDb = 0.0f;
    float steadyHardBlend = 1.0f;

    void process (int numSamples, int type, float* gains, float* changesDb) const noexcept;

private:
    template <int type>
    void processType (int paddedSamples, float* gains, float* changesDb) const noexcept;

    template <int type, bool mayBeSoft, typename KneeAt>
    void run (int paddedSamples, KneeAt&& kneeAt, float* gains, float* changesDb) const noexcept;
};
} // namespace kiro::engine
