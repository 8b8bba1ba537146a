#include "engine/DetailStage.h"

#include "engine/EngineMath.h"

namespace kiro::engine
{
void DetailStage::prepare (double newSampleRate, float releaseMs) noexcept
{
    sampleRate = newSampleRate;
    const auto fs = sampleRate;
    riseCoefficient = (float) std::exp (-1.0 / (0.025 * fs));
    settleCoefficient = (float) std::exp (-1.0 / (0.020 * fs));
    riseLimitDb = (float) (120.0 / fs);
    fallLimitDb = (float) (96.0 / fs);
    releasedFallLimitDb = (float) (600.0 / fs);
    releaseCache.invalidate();
    updateReleaseCoefficient (releaseMs);
    reset();
}

void DetailStage::updateReleaseCoefficient (float releaseTargetMs) noexcept
{
    const auto ms = std::max (120.0f, 2.5f * releaseTargetMs);
    releaseCoefficient = releaseCache.get (ms, [this] (float timeMs) { return (float) std::exp (-1.0 / ((double) timeMs / 1000.0 * sampleRate)); });
}

void DetailStage::reset() noexcept
{
    for (int ch = 0; ch < 2; ++ch)
    {
        valueDb[ch] = 0.0f;
        flag[ch] = true;
        gain[ch] = 1.0f;
    }
}

void DetailStage::carryOverLinking (bool toDualMono) noexcept
{
    if (toDualMono)
    {
        gain[1] = gain[0];
        valueDb[1] = valueDb[0];
        flag[1] = flag[0];
        return;
    }

    gain[0] = gain[1] = std::max (gain[0], gain[1]);
    valueDb[0] = valueDb[1] = std::max (valueDb[0], valueDb[1]);
    flag[0] = flag[1] = flag[0] || flag[1];
}
} // namespace kiro::engine
