#pragma once

#include "engine/BlockRamp.h"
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

    void prepare (double sampleRate, int mode) noexcept;

    /** Constants for the mode, both smoothers snapped, gains 1. */
    void snapTo (int mode) noexcept;

    /** A mode change: the on value and the coefficient glide to the new mode. */
    void setMode (int mode) noexcept;

    /** A block's on values and release coefficients. The on value is 0 on
        the samples the limiter sits out, faded out completely: there it
        passes the signal unchanged and its gains end at 1. */
    struct BlockSteps
    {
        BlockRamp on;
        BlockRamp releaseCoefficient;
    };

    /** Advances the smoothers over a block; ramps go to the storage. */
    BlockSteps takeSteps (float* onStorage, float* coefficientStorage, int numSamples) noexcept
    {
        if (onValue.isRamping() || releaseCoefficient.isRamping())
        {
            fillRampingSteps (onStorage, coefficientStorage, numSamples);
            return { BlockRamp { onStorage, 0.0f }, BlockRamp { coefficientStorage, 0.0f } };
        }

        // Settled, a smoother's current value is its target.
        const auto active = onValue.current() > amountActivityFloor;
        endsFadedOut = ! active;
        return { BlockRamp::steady (active ? onValue.current() : 0.0f), BlockRamp::steady (releaseCoefficient.current()) };
    }

    /** Both channels frame by frame over a block, the gains carried from
        frame to frame. */
    class StereoPass
    {
    public:
        explicit StereoPass (SafetyLimiter& owner) noexcept : limiter (&owner), gains (Stereo::of (owner.gain[0], owner.gain[1])) {}

        Stereo process (Stereo input, float on, float coefficient) noexcept
        {
            const auto magnitude = Stereo::abs (input);
            const auto ceilingValue = Stereo::all (ceiling);
            const auto over = Stereo::greaterThan (magnitude, ceilingValue);
            auto wanted = Stereo::all (1.0f);

            if (Stereo::anyOf (over)) // rare: spares the division
                wanted = Stereo::select (over, ceilingValue / magnitude, wanted);

            // Instant attack, else the release towards wanted. The release step
            // never passes wanted, so the lower of the two is the right one,
            // and a NaN gain stays NaN.
            gains = Stereo::min (wanted, wanted + coefficient * (gains - wanted));
            const auto limited = Stereo::clampOf (gains * input, Stereo::all (-clipLevel), Stereo::all (clipLevel));
            return input + on * (limited - input);
        }

        /** Writes the gains back; a mono pass leaves the right channel's alone. */
        void finish (bool stereo) noexcept
        {
            limiter->gain[0] = gains.left();
            if (stereo)
                limiter->gain[1] = gains.right();

            if (limiter->endsFadedOut)
                limiter->clearGains();
        }

    private:
        SafetyLimiter* limiter;
        Stereo gains;
    };

    void clearGains() noexcept { gain[0] = gain[1] = 1.0f; }
    bool isFinite() const noexcept { return std::isfinite (gain[0]) && std::isfinite (gain[1]); }

private:
    /** Fills the storage while a smoother ramps. */
    void fillRampingSteps (float* onStorage, float* coefficientStorage, int numSamples) noexcept;
    float coefficientFor (int mode) const noexcept;
    bool isActive() const noexcept { return onValue.current() > amountActivityFloor || onValue.target() > amountActivityFloor; }

    double sampleRate = 44100.0;
    float gain[2] { 1.0f, 1.0f };
    LinearSmoother onValue;
    LinearSmoother releaseCoefficient;
    bool endsFadedOut = false;
};
} // namespace kiro::engine
