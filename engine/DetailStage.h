#pragma once

#include "engine/BlockRamp.h"
#include "engine/ChannelLinking.h"
#include "engine/EngineConstants.h"
#include "engine/EngineMath.h"
#include "engine/FloatLanes.h"

#include <algorithm>
#include <cmath>

namespace kiro::engine
{
/** The detail curve: a smooth S from 0 dB at the threshold to amountDb at
    widthDb or more below it. belowThresholdDb is the threshold minus the level. */
inline float detailBoostDb (float belowThresholdDb, float amountDb, float widthDb) noexcept
{
    if (belowThresholdDb <= 0.0f)
        return 0.0f;

    const auto r = std::min (belowThresholdDb / widthDb, 1.0f);

    if (r < 1.0f / 6.0f)
        return amountDb * 3.6f * r * r;

    if (r > 5.0f / 6.0f)
        return amountDb * (1.0f - 3.6f * (1.0f - r) * (1.0f - r));

    return amountDb * (1.2f * r - 0.1f);
}

/** The curve's switch: on at 0.25 dB below the threshold, off at 0.25 dB
    above, unchanged in between, so a level hovering at the threshold does
    not chatter. */
inline bool detailHysteresis (bool flag, float levelDb, float thresholdDb) noexcept
{
    if (levelDb <= thresholdDb - 0.25f)
        return true;

    if (levelDb >= thresholdDb + 0.25f)
        return false;

    return flag;
}

inline float detailReductionDb (float gainChangeDb) noexcept { return std::clamp (-gainChangeDb, 0.0f, 24.0f); }

/** An upward gain below the threshold that gives back low-level detail.
    The boost follows the curve above, is eaten into by gain reduction, and
    moves at most 120 dB/s up and 96 dB/s down (600 dB/s when released). */
class DetailStage
{
public:
    /** Coefficients for the sample rate and the release time; state reset. */
    void prepare (double sampleRate, float releaseMs) noexcept;

    /** Per block while detail is active, from the release target. */
    void updateReleaseCoefficient (float releaseTargetMs) noexcept;

    /** Values 0, flags set, gains 1: each block in which detail is inactive. */
    void reset() noexcept;

    /** A block's inputs per sample: the thresholds, both channels' levels in
        dB (levelsOf their envelopes) and the gain computer's changes in dB,
        the right ones the left ones wherever the right channel shares them;
        and where the stage writes both channels' values in dB. */
    struct Run
    {
        BlockRamp thresholdsDb;
        const float* levelsDb[2];
        const float* reductionsDb[2];
        float* valuesDb[2];
    };

    /** The levels in dB the stage takes of a channel's envelopes. */
    static void levelsOf (const float* envelopes, float* levelsDb, int numSamples) noexcept;

    /** Steps the values over a block, the detail value of each sample from
        its ramp. The channels follow linking; where it changes to
        linkingAfter at switchSample (-1: nowhere in the block) the state
        carries over there (carryOverLinking). The gains then follow the
        values the block ends on. */
    void process (const Run& run, int numSamples, const BlockRamp& detailValues, ChannelLinking linking,
                  int switchSample = -1, ChannelLinking linkingAfter = ChannelLinking::linked) noexcept;

    /** A boost still stands on either channel. */
    bool isBoosting() const noexcept { return valueDb[0] > detailBoostFloorDb || valueDb[1] > detailBoostFloorDb; }

    float getGain (int channel) const noexcept { return gain[channel]; }
    float getValueDb (int channel) const noexcept { return valueDb[channel]; }
    bool getFlag (int channel) const noexcept { return flag[channel]; }

    /** Stereo only, when the linking switches: to dual mono R takes L's
        state; to linked both take the larger gain and value, and the flag is
        set when either was. */
    void carryOverLinking (bool toDualMono) noexcept;

    bool isFinite() const noexcept
    {
        return std::isfinite (valueDb[0]) && std::isfinite (valueDb[1]) && std::isfinite (gain[0]) && std::isfinite (gain[1]);
    }

private:
    /** Samples [begin, end) of a run, for a detail value that holds over them. */
    void stepValues (float detailValue, const Run& run, int begin, int end, ChannelLinking linking) noexcept;

    /** The gains of the current values (the left one for both when mono). */
    void updateGains (ChannelLinking linking) noexcept;

    /** One channel's step from its previous value and flag (updated); returns the new value. */
    float stepped (float previousDb, bool& channelFlag, float levelDb, float reductionDb, float thresholdDb, float amountDb,
                   float widthDb) const noexcept;

    float slewed (float previous, float target, bool released) const noexcept;

    double sampleRate = 44100.0;
    float gain[2] { 1.0f, 1.0f };
    float valueDb[2] {};
    bool flag[2] { true, true };
    float riseCoefficient = 0.0f;
    float releaseCoefficient = 0.0f;
    float settleCoefficient = 0.0f;
    float riseLimitDb = 0.0f;
    float fallLimitDb = 0.0f;
    float releasedFallLimitDb = 0.0f;
};

// Inline: they run per sample and channel while detail is on.
inline float DetailStage::stepped (float previousDb, bool& channelFlag, float levelDb, float reductionDb, float thresholdDb,
                                   float amountDb, float widthDb) const noexcept
{
    channelFlag = detailHysteresis (channelFlag, levelDb, thresholdDb);
    const auto boostDb = channelFlag ? detailBoostDb (thresholdDb - levelDb, amountDb, widthDb) : 0.0f;
    const auto target = std::max (0.0f, boostDb - 0.85f * reductionDb); // compression eats into the boost
    return slewed (previousDb, target, ! channelFlag);
}

inline float DetailStage::slewed (float previous, float target, bool released) const noexcept
{
    const auto coefficient = released ? settleCoefficient : (target > previous ? riseCoefficient : releaseCoefficient);
    auto y = target + (previous - target) * coefficient;
    const auto fall = released ? releasedFallLimitDb : fallLimitDb;

    if (y < previous - fall)
        y = previous - fall;
    else
        y = std::min (y, previous + riseLimitDb);

    return std::max (y, 0.0f);
}
} // namespace kiro::engine
