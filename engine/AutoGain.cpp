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
    float glide (float value, float target, float coefficient) noexcept
    {
        const auto next = value + coefficient * (target - value);
        return next == value ? target : next;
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
    const auto fall = fast ? fastGainFall : gainFall;
    const auto rise = fast ? fastGainRise : gainRise;
    const auto ceiling = lift * highestGain;

    const auto run = [&] (float* channel, float* linkedChannel, float& gain, float target,
                          float& compensationDb, float compensationTargetDb)
    {
        CompensationGain compensationGain;

        for (int n = 0; n < numSamples; ++n)
        {
            gain = glide (gain, target, gain > target ? fall : rise);
            compensationDb = glide (compensationDb, compensationTargetDb,
                                    compensationDb > compensationTargetDb ? compensationFall : compensationRise);

            auto makeUp = std::clamp (gain, lowestGain, highestGain);
            if (on)
                makeUp = std::clamp (lift * makeUp, lowestGain, ceiling);

            const auto total = std::clamp (makeUp * compensationGain (std::clamp (compensationDb, -18.0f, 18.0f)),
                                           lowestTotalGain, highestTotalGain);
            channel[n] *= total;

            if (linkedChannel != nullptr)
                linkedChannel[n] *= total;
        }
    };

    if (perChannel && right != nullptr)
    {
        // The two channels' glides side by side: the same steps as run's.
        auto gain = Stereo::of (state.gainL, state.gainR);
        auto compensationDb = Stereo::of (state.compensationDbL, state.compensationDbR);
        const auto target = Stereo::of (state.targetL, state.targetR);
        const auto compensationTarget = Stereo::of (state.compensationTargetDbL, state.compensationTargetDbR);
        const auto glideBoth = [] (Stereo value, Stereo towards, Stereo coefficient)
        {
            const auto next = value + coefficient * (towards - value);
            return Stereo::selectEqual (next, value, towards, next);
        };

        for (int n = 0; n < numSamples; ++n)
        {
            gain = glideBoth (gain, target, Stereo::selectGreater (gain, target, Stereo::all (fall), Stereo::all (rise)));
            compensationDb = glideBoth (compensationDb, compensationTarget,
                                        Stereo::selectGreater (compensationDb, compensationTarget, Stereo::all (compensationFall),
                                                               Stereo::all (compensationRise)));

            auto makeUp = Stereo::clampOf (gain, Stereo::all (lowestGain), Stereo::all (highestGain));
            if (on)
                makeUp = Stereo::clampOf (lift * makeUp, Stereo::all (lowestGain), Stereo::all (ceiling));

            const auto compensation = Stereo::clampOf (compensationDb, Stereo::all (-18.0f), Stereo::all (18.0f));
            const auto total = Stereo::clampOf (makeUp * fastExp (compensation * nepersPerDecibel), Stereo::all (lowestTotalGain),
                                                Stereo::all (highestTotalGain));
            const auto out = Stereo::of (left[n], right[n]) * total;
            left[n] = out.left();
            right[n] = out.right();
        }

        state.gainL = gain.left();
        state.gainR = gain.right();
        state.compensationDbL = compensationDb.left();
        state.compensationDbR = compensationDb.right();
        return;
    }

    run (left, right, state.gainL, state.targetL, state.compensationDbL, state.compensationTargetDbL);
    state.gainR = state.gainL;
    state.compensationDbR = state.compensationDbL;
}

void AutoGain::endBlock (int numSamples) noexcept
{
    state.fastCountdownSamples = std::max (state.fastCountdownSamples - numSamples, 0);
}
} // namespace kiro::engine
