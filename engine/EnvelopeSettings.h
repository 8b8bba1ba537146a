#pragma once

#include "engine/BlockRamp.h"
#include "engine/CompressorType.h"
#include "engine/ConversionCache.h"
#include "engine/EngineMath.h"
#include "engine/EngineSmoother.h"

namespace kiro::engine
{
/** The envelopes' settings sample by sample: the effective threshold, the
    release time (the release smoother's value through a further one-pole,
    times the drift) and the manual release's attack coefficient. */
class EnvelopeSettings
{
public:
    struct Block
    {
        BlockRamp thresholdDb, peakBlend; // the effective threshold
        float releaseDrift, releaseSmoothing;
        float attackCoefficient; // the block's, unless computed per sample
        bool attackPerSample;    // while the peak blend ramps
        int type;
        double sampleRate;
    };

    /** The smoothed release time moves on in the engine's own value. */
    EnvelopeSettings (const Block& blockValues, LinearSmoother& releaseTarget, float& smoothedRelease,
                      ConversionCache& sampleAttack) noexcept
        : block (blockValues), releaseMs (&releaseTarget), smoothedReleaseMs (smoothedRelease), sampleAttackCache (&sampleAttack)
    {
    }

    float thresholdDb (int n) const noexcept { return block.thresholdDb[n]; }
    float peakBlend (int n) const noexcept { return block.peakBlend[n]; }

    /** The next sample's release time. */
    float nextReleaseMs() noexcept
    {
        smoothedReleaseMs = onePole (smoothedReleaseMs, releaseMs->next(), block.releaseSmoothing);
        return smoothedReleaseMs * block.releaseDrift;
    }

    float attackCoefficient (float peakBlendNow) noexcept
    {
        if (! block.attackPerSample)
            return block.attackCoefficient;

        return sampleAttackCache->get (attackTimeMs (block.type, peakBlendNow),
                                      [fs = block.sampleRate] (float timeMs) { return expCoefficient (fs, (double) timeMs); });
    }

private:
    Block block;
    LinearSmoother* releaseMs;
    float& smoothedReleaseMs;
    ConversionCache* sampleAttackCache;
};
} // namespace kiro::engine
