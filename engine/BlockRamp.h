#pragma once

#include <vector>

namespace kiro::engine
{
/** A smoothed setting over one block: one value per sample while it ramps,
    else a single value. Filled once, read by several passes of a loop. */
struct BlockRamp
{
    const float* ramp = nullptr;
    float value = 0.0f;

    float operator[] (int n) const noexcept { return ramp != nullptr ? ramp[n] : value; }
    bool isSteady() const noexcept { return ramp == nullptr; }

    /** The values the smoother's per-sample steps would give in this block,
        advancing it as those steps would. */
    template <typename Smoother>
    static BlockRamp take (Smoother& smoother, float* storage, int numSamples) noexcept
    {
        if (! smoother.isRamping())
            return { nullptr, smoother.current() };

        for (int n = 0; n < numSamples; ++n)
            storage[n] = smoother.nextIfRamping();

        return { storage, 0.0f };
    }

    static BlockRamp steady (float value) noexcept { return { nullptr, value }; }
};

/** Scratch signals of one internal block, sized by the engine's prepare. */
class BlockScratch
{
public:
    enum Lane
    {
        sidechainL, sidechainR, // side-chain after its filters and drift
        levelL, levelR,         // detector levels
        rmsL, rmsR,             // the detectors' RMS values (automatic release)
        envelopeL, envelopeR,   // envelopes after their floor
        levelDbL, levelDbR,     // their gain-computer levels (the feedback type)
        gainL, gainR,           // the gain computer's gains
        changeDbL, changeDbR,   // and changes in dB
        thresholdNowDb, hardBlendNow, // effective threshold and hard blend per sample
        inputGain, driveAmount, transformerAmount, peakBlend, sidechainHpfOn, thresholdDb, hardBlend,
        numLanes
    };

    /** Allocates: only from prepare. Lanes are padded to a multiple of four samples. */
    void prepare (int blockSize)
    {
        size = (blockSize + 3) & ~3;
        storage.assign ((size_t) (numLanes * size), 0.0f);
    }

    float* operator[] (Lane lane) noexcept { return storage.data() + (size_t) lane * (size_t) size; }

private:
    std::vector<float> storage;
    int size = 0;
};
} // namespace kiro::engine
