#include "engine/AutoGain.h"

#include "engine/EngineConstants.h"
#include "engine/EngineMath.h"
#include "engine/FloatLanes.h"
#include "engine/VectorPath.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace kiro::engine
{
namespace
{
    float stepCoefficient (double sampleRate, double seconds) noexcept
    {
        return (float) (1.0 - std::exp (-1.0 / (seconds * sampleRate)));
    }

    /** The four glides side by side, in lanes: the make-up gains left and
        right, then the compensations left and right (linked, the right lanes
        repeat the left ones). A float step shrinks below half a unit of the
        last place long before the value arrives (near 1 at a 300 ms glide,
        some 0.0075 dB short), so a step that no longer moves lands on the
        target instead of stalling beside it for good. */
    struct Glides
    {
        FloatLanes value, target, coefficient;

        FloatLanes step() noexcept
        {
            const auto next = value + coefficient * (target - value);
            value = selectEqual (next, value, target, next);
            return value;
        }
    };

    /** Linked, the right lanes repeat the left ones. */
    FloatLanes leftLanesTwice (FloatLanes lanes) noexcept { return FloatLanes::joinChannels (lanes, lanes.swapNeighbours()); }

    /** The lanes' own fall and rise coefficients. */
    FloatLanes lanesOf (float gain, float compensation) noexcept
    {
        return FloatLanes::joinLowHalves (FloatLanes::all (gain), FloatLanes::all (compensation));
    }

    /** The total gain of one sample (float) or four (FloatLanes) from the
        make-up's glide value and the compensation in dB. */
    template <typename Sample>
    Sample totalGain (Sample gain, Sample compensationDb, const AutoGain::GlideSettings& settings) noexcept
    {
        const auto all = [] (float x) { return broadcast<Sample> (x); };
        const auto compensation = gainOfDb (clampOf (compensationDb, all (-18.0f), all (18.0f)));

        auto makeUp = clampOf (gain, all (settings.lowestGain), all (settings.highestGain));
        if (settings.on)
            makeUp = clampOf (settings.lift * makeUp, all (settings.lowestGain), all (settings.ceiling));

        return clampOf (makeUp * compensation, all (AutoGain::lowestTotalGain), all (AutoGain::highestTotalGain));
    }

    void multiplyFour (float* samples, FloatLanes gains) noexcept { (FloatLanes::load (samples) * gains).store (samples); }

    /** A block times a gain per channel (`right` null for mono). */
    void multiplyByGains (float* left, float* right, int numSamples, float totalL, float totalR) noexcept
    {
        auto n = 0;

        for (; n + 4 <= numSamples; n += 4)
        {
            multiplyFour (left + n, FloatLanes::all (totalL));
            if (right != nullptr)
                multiplyFour (right + n, FloatLanes::all (totalR));
        }

        for (; n < numSamples; ++n)
        {
            left[n] *= totalL;
            if (right != nullptr)
                right[n] *= totalR;
        }
    }

    /** The glides over a block: four samples at a time (the four steps'
        lanes turned into four samples of each glide), one at a time for the
        last few. */
    void glideOver (Glides& glides, const AutoGain::GlideSettings& settings, bool separate, float* left, float* right,
                    int numSamples) noexcept
    {
        auto moving = glides;
        auto n = 0;

        for (; n + 4 <= numSamples; n += 4)
        {
            auto gainsL = moving.step(), gainsR = moving.step(), compensationsL = moving.step(), compensationsR = moving.step();
            FloatLanes::transpose (gainsL, gainsR, compensationsL, compensationsR);

            const auto totalsL = totalGain (gainsL, compensationsL, settings);
            multiplyFour (left + n, totalsL);

            if (right != nullptr)
                multiplyFour (right + n, separate ? totalGain (gainsR, compensationsR, settings) : totalsL);
        }

        for (; n < numSamples; ++n)
        {
            float lanes[4];
            moving.step().store (lanes);
            const auto totalL = totalGain (lanes[0], lanes[2], settings);
            left[n] *= totalL;

            if (right != nullptr)
                right[n] *= separate ? totalGain (lanes[1], lanes[3], settings) : totalL;
        }

        glides = moving;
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
    reset (autoGainOn);
}

void AutoGain::reset (bool autoGainOn) noexcept
{
    state.reset();
    heldTotals.known = false;
    fingerprint = std::numeric_limits<double>::quiet_NaN();
    on = autoGainOn;
}

void AutoGain::updateBlock (bool autoGainOn, const BlockValues& values) noexcept
{
    // The targets and the fast mode follow from the settings (bit for bit:
    // a NaN that stays has not moved) and the switch alone, but for the
    // compensation of a boosted input, which reads the block's reductions.
    // Settings whose fingerprint is not finite are weighed again every block.
    if (std::isfinite (fingerprint) && autoGainOn == on && values.perChannel == perChannel
        && (values.settingsHeld || std::memcmp (&values.settings, &lastSettings, sizeof (lastSettings)) == 0))
    {
        if (autoGainOn && values.settings.inputGainDb > 0.0f)
            updateCompensationTargets (values);

        return;
    }

    const auto switched = autoGainOn != on;
    on = autoGainOn;
    perChannel = values.perChannel;
    heldTotals.known = false;
    const auto g = values.settings.inputGainDb;
    lift = autoGainOn && std::abs (g) < 0.01f ? halfDecibelLift : 1.0f;

    if (autoGainOn)
    {
        updateMakeUp (values.settings);
        updateCompensationTargets (values);
    }
    else
    {
        state.targetL = state.targetR = 1.0f;
        state.compensationTargetDbL = state.compensationTargetDbR = 0.0f;
    }

    const auto newFingerprint = settingsFingerprint (values.settings);
    const auto fingerprintChanged = ! std::isfinite (fingerprint) || std::abs (newFingerprint - fingerprint) > 1.0e-6;
    fingerprint = newFingerprint;

    // Toggling and moving a setting glide fast for a moment (35 and 25 ms).
    if (switched)
        state.fastCountdownSamples = std::max (state.fastCountdownSamples, (int) (0.035 * sampleRate));

    if (fingerprintChanged)
        state.fastCountdownSamples = std::max (state.fastCountdownSamples, (int) (0.025 * sampleRate));

    lastSettings = values.settings;
}

void AutoGain::updateMakeUp (const AutoGainSettings& settings) noexcept
{
    makeUpCurveAtFullScaleDb = makeUpCurveDb (0.0f, settings.thresholdDb, characterFactor (settings));
    const auto makeUp = decibelsToGain (makeUpOfCurveDb (makeUpCurveAtFullScaleDb));
    state.targetL = state.targetR = std::clamp (makeUp, lowestGain, highestGain);
}

void AutoGain::updateCompensationTargets (const BlockValues& values) noexcept
{
    const auto g = values.settings.inputGainDb;
    const auto curveAtFullScale = makeUpCurveAtFullScaleDb;
    const auto length = (float) std::max (values.numSamples, 1);
    const auto compensationFor = [&] (float reductionSumDb)
    {
        return std::clamp (inputCompensationDb (reductionSumDb / length, g, curveAtFullScale), -18.0f, 18.0f);
    };

    state.compensationTargetDbL = compensationFor (perChannel ? values.reductionSumDbL : values.reductionSumDbMax);
    state.compensationTargetDbR = perChannel ? compensationFor (values.reductionSumDbR) : state.compensationTargetDbL;
}

AutoGain::GlideSettings AutoGain::glideSettings() const noexcept
{
    const auto fast = state.fastCountdownSamples >= 1;
    return { fast ? fastGainFall : gainFall, fast ? fastGainRise : gainRise, compensationFall, compensationRise,
             lowestGain, highestGain, lift * highestGain, lift, on };
}

void AutoGain::applyGlides (float* left, float* right, int numSamples) noexcept
{
    const auto separate = perChannel && right != nullptr;

    // Settled glides multiply by their totals, worked out again only once
    // the glides or the settings moved.
    if (state.gainL == state.targetL && state.compensationDbL == state.compensationTargetDbL
        && (! separate || (state.gainR == state.targetR && state.compensationDbR == state.compensationTargetDbR)))
    {
        if (! heldTotals.known || heldTotals.separate != separate)
        {
            const auto settings = glideSettings();
            heldTotals.left = totalGain (state.gainL, state.compensationDbL, settings);
            heldTotals.right = separate ? totalGain (state.gainR, state.compensationDbR, settings) : heldTotals.left;
            heldTotals.separate = separate;
            heldTotals.known = true;
        }

        multiplyByGains (left, right, numSamples, heldTotals.left, heldTotals.right);

        if (! separate)
        {
            state.gainR = state.gainL;
            state.compensationDbR = state.compensationDbL;
        }

        return;
    }

    // The wide form rounds as the baseline does: the glides' values are the same either way.
    runVectorised<WideRounding::asBaseline> ([=] { applyMovingGlides (left, right, numSamples, separate); });
}

void AutoGain::applyMovingGlides (float* left, float* right, int numSamples, bool separate) noexcept
{
    heldTotals.known = false;
    const auto settings = glideSettings();

    const float values[] { state.gainL, state.gainR, state.compensationDbL, state.compensationDbR };
    const float targets[] { state.targetL, state.targetR, state.compensationTargetDbL, state.compensationTargetDbR };

    // A step lands between the value and its target (the coefficient is far
    // below 1/2), so a glide never passes its target, and the coefficient
    // chosen by the side it starts on holds for the block.
    Glides glides;
    glides.value = separate ? FloatLanes::load (values) : leftLanesTwice (FloatLanes::load (values));
    glides.target = separate ? FloatLanes::load (targets) : leftLanesTwice (FloatLanes::load (targets));
    glides.coefficient = selectGreater (glides.value, glides.target, lanesOf (settings.fall, settings.compensationFall),
                                        lanesOf (settings.rise, settings.compensationRise));

    glideOver (glides, settings, separate, left, right, numSamples);

    // Linked, the right lanes glided as the left ones did.
    float lanes[4];
    glides.value.store (lanes);
    state.gainL = lanes[0];
    state.gainR = lanes[1];
    state.compensationDbL = lanes[2];
    state.compensationDbR = lanes[3];
}

} // namespace kiro::engine
