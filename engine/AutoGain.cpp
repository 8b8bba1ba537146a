#include "engine/AutoGain.h"

#include "engine/EngineConstants.h"
#include "engine/EngineMath.h"
#include "engine/FloatLanes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kiro::engine
{
namespace
{
    float stepCoefficient (double sampleRate, double seconds) noexcept
    {
        return (float) (1.0 - std::exp (-1.0 / (seconds * sampleRate)));
    }

    /** One step of a glide. A float step shrinks below half a unit of the
        last place long before the value arrives (near 1 at a 300 ms glide,
        some 0.0075 dB short), so a step that no longer moves lands on the
        target instead of stalling beside it for good. */
    template <typename Sample>
    Sample glide (Sample value, Sample target, float fall, float rise) noexcept
    {
        const auto coefficient = selectGreater (value, target, broadcast<Sample> (fall), broadcast<Sample> (rise));
        const auto next = value + coefficient * (target - value);
        return selectEqual (next, value, target, next);
    }

    /** The dB-to-gain of the compensation, recomputed only when it moved. */
    struct CompensationGain
    {
        float decibels = 0.0f;
        float gain = 1.0f;

        float operator() (float newDecibels) noexcept
        {
            if (newDecibels != decibels)
            {
                decibels = newDecibels;
                gain = fastExp (newDecibels * nepersPerDecibel);
            }
            return gain;
        }
    };

    /** The gain and compensation glides of one channel (float) or of two side
        by side (Stereo) for one sample, and the total gain they give. */
    template <typename Sample, typename DecibelsToGain>
    Sample nextTotalGain (Sample& gain, Sample& compensationDb, Sample target, Sample compensationTargetDb,
                          const AutoGain::GlideSettings& settings, DecibelsToGain&& toGain) noexcept
    {
        const auto all = [] (float x) { return broadcast<Sample> (x); };

        gain = glide (gain, target, settings.fall, settings.rise);
        compensationDb = glide (compensationDb, compensationTargetDb, settings.compensationFall, settings.compensationRise);

        auto makeUp = clampOf (gain, all (settings.lowestGain), all (settings.highestGain));
        if (settings.on)
            makeUp = clampOf (settings.lift * makeUp, all (settings.lowestGain), all (settings.ceiling));

        const auto compensation = toGain (clampOf (compensationDb, all (-18.0f), all (18.0f)));
        return clampOf (makeUp * compensation, all (AutoGain::lowestTotalGain), all (AutoGain::highestTotalGain));
    }
} // namespace

void AutoGain::prepare (double newSampleRate, bool autoGainOn) noexcept
{
    sampleRate = newSampleRate;
    gainFall = stepCoefficient (sampleRate, 0.3);
    gainRise = stepCoefficient (sampleRate, 0.09);
    fastGainFall = stepCoefficient (sampleRate, 0.07);
    fastGainRise = stepCoefficient (sampleRate, 0.035);
    compensationFall = stepCoefficient (sampleRate, 0.07);
    compensationRise = stepCoefficient (sampleRate, 0.18);
    lowestGain = decibelsToGain (-3.0f);
    highestGain = decibelsToGain (18.0f);
    reset (autoGainOn);
}

void AutoGain::reset (bool autoGainOn) noexcept
{
    state.reset();
    fingerprint = std::numeric_limits<double>::quiet_NaN();
    rememberedSwitch = autoGainOn;
}

void AutoGain::updateBlock (bool autoGainOn, const BlockValues& values) noexcept
{
    on = autoGainOn;
    perChannel = values.perChannel;
    const auto g = values.inputGainDb;
    lift = autoGainOn && std::abs (g) < 0.01f ? decibelsToGain (0.5f) : 1.0f;

    if (autoGainOn)
    {
        const auto factor = characterFactor (values.character);
        const auto thresholdDb = values.character.thresholdDb;
        const auto target = std::clamp (decibelsToGain (makeUpDb (thresholdDb, factor)), lowestGain, highestGain);
        const auto curveAtFullScale = makeUpCurveDb (0.0f, thresholdDb, factor);
        const auto compensationFor = [&] (float averageReductionDb)
        {
            return std::clamp (inputCompensationDb (averageReductionDb, g, curveAtFullScale), -18.0f, 18.0f);
        };

        state.targetL = state.targetR = target;
        state.compensationTargetDbL = compensationFor (perChannel ? values.averageReductionDbL : values.averageReductionDbMax);
        state.compensationTargetDbR = perChannel ? compensationFor (values.averageReductionDbR) : state.compensationTargetDbL;
    }
    else
    {
        state.targetL = state.targetR = 1.0f;
        state.compensationTargetDbL = state.compensationTargetDbR = 0.0f;
    }

    const auto newFingerprint = settingsFingerprint (values.fingerprint);
    const auto fingerprintChanged = ! std::isfinite (fingerprint) || std::abs (newFingerprint - fingerprint) > 1.0e-6;
    fingerprint = newFingerprint;

    // Toggling and moving a setting glide fast for a moment (35 and 25 ms).
    if (autoGainOn != rememberedSwitch)
    {
        state.fastCountdownSamples = std::max (state.fastCountdownSamples, (int) (0.035 * sampleRate));
        rememberedSwitch = autoGainOn;
    }

    if (fingerprintChanged)
        state.fastCountdownSamples = std::max (state.fastCountdownSamples, (int) (0.025 * sampleRate));
}

bool AutoGain::isSettledOff() const noexcept
{
    return ! on && std::abs (state.gainL - 1.0f) <= 1.0e-5f && std::abs (state.gainR - 1.0f) <= 1.0e-5f
        && std::abs (state.compensationDbL) <= 1.0e-4f && std::abs (state.compensationDbR) <= 1.0e-4f;
}

void AutoGain::process (float* left, float* right, int numSamples) noexcept
{
    if (isSettledOff())
        return;

    const auto fast = state.fastCountdownSamples >= 1;
    const GlideSettings settings { fast ? fastGainFall : gainFall, fast ? fastGainRise : gainRise,
                                   compensationFall, compensationRise, lowestGain, highestGain,
                                   lift * highestGain, lift, on };

    if (perChannel && right != nullptr)
    {
        auto gain = Stereo::of (state.gainL, state.gainR);
        auto compensationDb = Stereo::of (state.compensationDbL, state.compensationDbR);
        const auto target = Stereo::of (state.targetL, state.targetR);
        const auto compensationTarget = Stereo::of (state.compensationTargetDbL, state.compensationTargetDbR);
        const auto toGain = [] (Stereo decibels) { return fastExp (decibels * nepersPerDecibel); };

        for (int n = 0; n < numSamples; ++n)
        {
            const auto out = Stereo::of (left[n], right[n])
                           * nextTotalGain (gain, compensationDb, target, compensationTarget, settings, toGain);
            left[n] = out.left();
            right[n] = out.right();
        }

        state.gainL = gain.left();
        state.gainR = gain.right();
        state.compensationDbL = compensationDb.left();
        state.compensationDbR = compensationDb.right();
        return;
    }

    // Linked or mono: one glide for both channels.
    CompensationGain compensationGain;

    for (int n = 0; n < numSamples; ++n)
    {
        const auto total = nextTotalGain (state.gainL, state.compensationDbL, state.targetL, state.compensationTargetDbL,
                                          settings, compensationGain);
        left[n] *= total;

        if (right != nullptr)
            right[n] *= total;
    }

    state.gainR = state.gainL;
    state.compensationDbR = state.compensationDbL;
}

void AutoGain::endBlock (int numSamples) noexcept
{
    state.fastCountdownSamples = std::max (state.fastCountdownSamples - numSamples, 0);
}
} // namespace kiro::engine
