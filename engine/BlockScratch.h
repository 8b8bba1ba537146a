#pragma once

#include <vector>

namespace kiro::engine
{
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
        detailLevelDbL, detailLevelDbR, detailValueDbL, detailValueDbR, // the detail stage's levels and values
        inputGain, driveAmount, transformerAmount, peakBlend, sidechainHpfOn, thresholdDb, hardBlend, detail,
        mix, outputGain, processGain, highPassOn, lowPassOn, limiterOn, limiterCoefficient,
        numLanes
    };

    /** Allocates: only from prepare. Lanes hold a multiple of four samples.
        They lie 64 bytes off a multiple of 4 kB from each other: lanes a
        multiple of 4 kB apart make the processor take a load of one lane for
        a dependency on a store to another, and stall. */
    void prepare (int blockSize)
    {
        const auto stride = (size_t) (((blockSize + 3) & ~3) + 16);
        storage.assign ((size_t) numLanes * stride, 0.0f);

        for (size_t lane = 0; lane < (size_t) numLanes; ++lane)
            lanes[lane] = storage.data() + lane * stride;
    }

    // Each lane's start kept: a block asks for its lanes a few dozen times.
    float* operator[] (Lane lane) noexcept { return lanes[lane]; }

private:
    std::vector<float> storage;
    float* lanes[numLanes] {};
};
} // namespace kiro::engine
