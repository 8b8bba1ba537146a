#include "engine/DetailStage.h"

#include "engine/EngineMath.h"

namespace kiro::engine
{
namespace
{
    float decibelsToGainFast (float decibels) noexcept { return fastExp (decibels * 0.115129255f); } // ln 10 / 20

    float levelDbOf (float envelope) noexcept { return fastGainToDb (std::max (envelope + 1.0e-20f, 1.0e-20f)); }

    float reductionOf (float gainChangeDb) noexcept { return std::clamp (-gainChangeDb, 0.0f, 24.0f); }
} // namespace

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
    resetState();
}

void DetailStage::updateReleaseCoefficient (float releaseTargetMs) noexcept
{
    const auto ms = std::max (120.0f, 2.5f * releaseTargetMs);
    releaseCoefficient = releaseCache.get (ms, [this] (float timeMs) { return (float) std::exp (-1.0 / ((double) timeMs / 1000.0 * sampleRate)); });
}

void DetailStage::resetState() noexcept
{
    for (int ch = 0; ch < 2; ++ch)
    {
        valueDb[ch] = 0.0f;
        flag[ch] = true;
        gain[ch] = 1.0f;
    }
}

void DetailStage::process (float detailValue, float thresholdDb, const float envelope[2], const float reductionDb[2],
                           bool rightShared, DetailLinking linking) noexcept
{
    const auto delta = std::max (detailValue, 0.0f);

    if (delta <= 0.01f)
    {
        for (int ch = 0; ch < 2; ++ch)
            valueDb[ch] = slew (ch, 0.0f, true);

        gain[0] = decibelsToGainFast (valueDb[0]);
        gain[1] = linking == DetailLinking::mono ? gain[0] : decibelsToGainFast (valueDb[1]);
        return;
    }

    const auto a = std::clamp (0.1f * delta, 0.0f, 1.0f);
    const auto amountDb = 9.0f * a;
    const auto widthDb = 9.0f + 3.0f * a;

    const auto levelL = levelDbOf (envelope[0]);
    const auto levelR = rightShared ? levelL : levelDbOf (envelope[1]);
    const auto reductionL = reductionOf (reductionDb[0]);
    const auto reductionR = reductionOf (reductionDb[1]);

    if (linking == DetailLinking::linked)
    {
        stepChannel (0, std::max (levelL, levelR), std::max (reductionL, reductionR), thresholdDb, amountDb, widthDb);
        valueDb[1] = valueDb[0];
        flag[1] = flag[0];
        gain[1] = gain[0];
        return;
    }

    stepChannel (0, levelL, reductionL, thresholdDb, amountDb, widthDb);

    if (linking == DetailLinking::dualMono)
    {
        stepChannel (1, levelR, reductionR, thresholdDb, amountDb, widthDb);
    }
    else
    {
        valueDb[1] = valueDb[0];
        flag[1] = flag[0];
        gain[1] = gain[0];
    }
}

void DetailStage::stepChannel (int channel, float levelDb, float reductionDb, float thresholdDb, float amountDb,
                               float widthDb) noexcept
{
    flag[channel] = detailHysteresis (flag[channel], levelDb, thresholdDb);
    const auto boostDb = flag[channel] ? detailBoostDb (thresholdDb - levelDb, amountDb, widthDb) : 0.0f;
    const auto target = std::max (0.0f, boostDb - 0.85f * reductionDb); // compression eats into the boost
    valueDb[channel] = slew (channel, target, ! flag[channel]);
    gain[channel] = decibelsToGainFast (valueDb[channel]);
}

float DetailStage::slew (int channel, float target, bool released) noexcept
{
    const auto previous = valueDb[channel];
    const auto coefficient = released ? settleCoefficient : (target > previous ? riseCoefficient : releaseCoefficient);
    auto y = target + (previous - target) * coefficient;
    const auto fall = released ? releasedFallLimitDb : fallLimitDb;

    if (y < previous - fall)
        y = previous - fall;
    else
        y = std::min (y, previous + riseLimitDb);

    return std::max (y, 0.0f);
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
