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
        thresholdNowDb, hardBlendNow, // effective threshold and hard blend per sample
        detailLevelDbL, detailLevelDbR, detailValueDbL, detailValueDbR, // the detail stage's levels and values
        inputGain, driveAmount, transformerAmount, peakBlend, sidechainHpfOn, thresholdDb, hardBlend,
        mix, processGain, highPassOn, lowPassOn,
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
