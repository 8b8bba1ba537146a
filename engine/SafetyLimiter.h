#pragma once

#include "engine/EngineConstants.h"
#include "engine/EngineSmoother.h"
#include "engine/FloatLanes.h"

namespace kiro::engine
{
/** `safeMode` index: 0 "Off", 1 "Safe", 2 "Aggro". */
int limiterModeFromParameter (float value) noexcept;

/** Instant-attack peak limiter at -0.01 dBFS with a hard clip at -0.003 dBFS.
    Its on value and its release coefficient glide over 23 ms on a mode change. */
class SafetyLimiter
{
public:
    static constexpr float ceiling = 0.99884937f; // 10^-0.0005, -0.01 dBFS
    static constexpr float clipLevel = 0.99965467f; // 10^-0.00015, -0.003 dBFS

    static float releaseSeconds (int mode) noexcept { return mode == 2 ? 0.01f : 0.15f; }

    void prepare (double sampleRate, int mode) noexcept;

    /** Constants for the mode, both smoothers snapped, gains 1. */
    void snapTo (int mode) noexcept;

    /** A mode change: the on value and the coefficient glide to the new mode. */
    void setMode (int mode) noexcept;

    /** Call once before each block's output loop. */
    void beginBlock() noexcept
    {
        coefficientRampedAtStart = releaseCoefficient.isRamping();
        coefficientAtStart = releaseCoefficient.current();
    }

    struct Step
    {
        bool active;
        float on;
        float releaseCoefficient;
    };

    /** Advances the smoothers by one sample; with the limiter faded out
        completely it only resets the gains. */
    Step nextStep() noexcept
    {
        if (onValue.current() > amountActivityFloor || onValue.target() > amountActivityFloor)
        {
            const auto on = onValue.next();
            const auto coefficient = coefficientRampedAtStart ? releaseCoefficient.next() : coefficientAtStart;
            return { true, on, coefficient };
        }

        onValue.next();
        if (coefficientRampedAtStart)
            releaseCoefficient.next();

        gain[0] = gain[1] = 1.0f;
        return { false, 0.0f, 0.0f };
    }

    /** Both channels, with their gains in registers for one pass over a block. */
    class StereoPass
    {
    public:
        explicit StereoPass (SafetyLimiter& owner) noexcept : limiter (owner), gains (Stereo::of (owner.gain[0], owner.gain[1])) {}

        Stereo process (Stereo input, const Step& step) noexcept
        {
            if (! step.active)
            {
                gains = Stereo::all (1.0f); // as nextStep set them
                return input;
            }

            const auto magnitude = Stereo::abs (input);
            const auto ceilingValue = Stereo::all (ceiling);
            const auto wanted = Stereo::selectGreater (magnitude, ceilingValue, ceilingValue / magnitude, Stereo::all (1.0f));
            gains = Stereo::selectGreater (gains, wanted, wanted, wanted + step.releaseCoefficient * (gains - wanted));
            const auto limited = Stereo::clampOf (gains * input, Stereo::all (-clipLevel), Stereo::all (clipLevel));
            return input + step.on * (limited - input);
        }

        /** Writes the gains back; a mono pass leaves the right channel's alone. */
        void finish (bool stereo) noexcept
        {
            limiter.gain[0] = gains.left();
            if (stereo)
                limiter.gain[1] = gains.right();
        }

    private:
        SafetyLimiter& limiter;
        Stereo gains;
    };

    void clearGains() noexcept { gain[0] = gain[1] = 1.0f; }
    bool isFinite() const noexcept { return std::isfinite (gain[0]) && std::isfinite (gain[1]); }

private:
    float coefficientFor (int mode) const noexcept;

    double sampleRate = 44100.0;
    float gain[2] { 1.0f, 1.0f };
    LinearSmoother onValue;
    LinearSmoother releaseCoefficient;
    bool coefficientRampedAtStart = false;
    float coefficientAtStart = 0.0f;
};
} // namespace kiro::engine
