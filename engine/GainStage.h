#pragma once

namespace kiro::engine
{
/** The gain stage over a block: each sample times its gain computer gain, its
    detail gain and the output drift, four samples at a time. With detail
    active the detail gains are detailGainFromDb of the detail values (the
    left ones for both channels when mono, as the detail stage itself takes
    them); otherwise the detail stage's settled gains. */
struct GainStage
{
    const float* gainsL;
    const float* gainsR;
    const float* detailValuesDbL; // null while detail is inactive
    const float* detailValuesDbR;
    float settledDetailGainL;
    float settledDetailGainR;
    float outputDrift;

    /** In place; right is null for a mono block. */
    void process (float* left, float* right, int numSamples) const noexcept;
};
} // namespace kiro::engine
