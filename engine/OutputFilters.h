#pragma once

#include "engine/FloatLanes.h"

#include <limits>

namespace kiro::engine
{
/** Cutoff rules of the output filters at a cutoff update. Both stay below
    Nyquist: a high-pass near 20 kHz at 32 or 22.05 kHz would diverge. */
float outputHighPassUpdateHz (float frequencyHz, double sampleRate) noexcept;
float outputLowPassUpdateHz (float frequencyHz, double sampleRate) noexcept;

/** A state-variable (TPT) filter's coefficients, computed as the framework's
    StateVariableTPTFilter computes them, so that it filters alike; set
    without a lock. */
struct StateVariableCoefficients
{
    float cutoffHz = 1000.0f;
    float g = 0.0f, r2 = 0.0f, h = 0.0f;

    void set (float newCutoffHz, double sampleRate, float resonance) noexcept
    {
        cutoffHz = newCutoffHz;
        g = static_cast<float> (std::tan (juce::MathConstants<double>::pi * (double) cutoffHz / sampleRate));
        r2 = static_cast<float> (1.0 / (double) resonance);
        h = static_cast<float> (1.0 / (1.0 + (double) (r2 * g) + (double) (g * g)));
    }
};

/** The output high-pass and low-pass (state-variable, resonance 0.707) per
    channel. They run on every sample whether on or off and are faded in and
    out by their on values; a sweep updates the cutoffs every 32 samples. */
class OutputFilters
{
public:
    /** Forces both cutoffs; states cleared. */
    void prepare (double sampleRate, float highPassHz, float lowPassHz) noexcept;

    /** Clears the states and forces both cutoffs. */
    void snapTo (float highPassHz, float lowPassHz) noexcept;

    /** Sets the cutoffs that differ (all when forced); unforced changes of
        0.05 Hz or less are ignored. */
    void updateCutoffs (float highPassHz, float lowPassHz, bool forced) noexcept;

    /** Before a block that does not sweep: one unforced update. */
    void beginSteadyBlock (float highPassHz, float lowPassHz) noexcept
    {
        updateCutoffs (highPassHz, lowPassHz, false);
        sweepCounter = 0;
    }

    /** Per sample while sweeping: updates on every 32nd sample and on the last one. */
    void sweep (float highPassHz, float lowPassHz, bool lastSampleOfBlock) noexcept
    {
        if (sweepCounter == 0 || lastSampleOfBlock)
            updateCutoffs (highPassHz, lowPassHz, false);

        sweepCounter = (sweepCounter + 1) % 32;
    }

    /** Both channels, the states in registers for one pass over a block. The
        coefficients are read on every sample, so a sweep takes effect at once. */
    class StereoPass
    {
    public:
        explicit StereoPass (OutputFilters& owner) noexcept
            : filters (owner),
              highPassS1 (Stereo::of (owner.highPass[0].s1, owner.highPass[1].s1)),
              highPassS2 (Stereo::of (owner.highPass[0].s2, owner.highPass[1].s2)),
              lowPassS1 (Stereo::of (owner.lowPass[0].s1, owner.lowPass[1].s1)),
              lowPassS2 (Stereo::of (owner.lowPass[0].s2, owner.lowPass[1].s2))
        {
        }

        Stereo process (Stereo input, float highPassOn, float lowPassOn) noexcept
        {
            const auto& hp = filters.highPass;
            const auto& lp = filters.lowPass;
            const auto highPassed = processSample (coefficientsOf (hp[0].coefficients, hp[1].coefficients),
                                                   highPassS1, highPassS2, input).highPass;
            const auto afterHighPass = input + highPassOn * (highPassed - input);
            const auto lowPassed = processSample (coefficientsOf (lp[0].coefficients, lp[1].coefficients),
                                                  lowPassS1, lowPassS2, afterHighPass).lowPass;
            return afterHighPass + lowPassOn * (lowPassed - afterHighPass);
        }

        /** Writes the states back; a mono pass leaves the right channel's alone. */
        void finish (bool stereo) noexcept
        {
            const auto store = [stereo] (float& left, float& right, Stereo value)
            {
                left = value.left();
                if (stereo)
                    right = value.right();
            };

            store (filters.highPass[0].s1, filters.highPass[1].s1, highPassS1);
            store (filters.highPass[0].s2, filters.highPass[1].s2, highPassS2);
            store (filters.lowPass[0].s1, filters.lowPass[1].s1, lowPassS1);
            store (filters.lowPass[0].s2, filters.lowPass[1].s2, lowPassS2);
        }

    private:
        struct Coefficients
        {
            Stereo g, r2, h;
        };

        static Coefficients coefficientsOf (const StateVariableCoefficients& left, const StateVariableCoefficients& right) noexcept
        {
            return { Stereo::of (left.g, right.g), Stereo::of (left.r2, right.r2), Stereo::of (left.h, right.h) };
        }

        OutputFilters& filters;
        Stereo highPassS1, highPassS2, lowPassS1, lowPassS2;
    };

    float getHighPassCutoffHz() const noexcept { return highPass[0].coefficients.cutoffHz; }
    float getLowPassCutoffHz() const noexcept { return lowPass[0].coefficients.cutoffHz; }

private:
    struct Filter
    {
        StateVariableCoefficients coefficients;
        float s1 = 0.0f, s2 = 0.0f;
    };

    template <typename Sample>
    struct Outputs
    {
        Sample highPass, lowPass;
    };

    /** The framework's TPT step, with the same arithmetic in the same order. */
    template <typename Sample, typename Coefficients>
    static Outputs<Sample> processSample (const Coefficients& c, Sample& s1, Sample& s2, Sample input) noexcept
    {
        const auto yHP = c.h * (input - s1 * (c.g + c.r2) - s2);
        const auto yBP = yHP * c.g + s1;
        s1 = yHP * c.g + yBP;
        const auto yLP = yBP * c.g + s2;
        s2 = yBP * c.g + yLP;
        return { yHP, yLP };
    }

    static constexpr float resonance = 0.707f;

    Filter highPass[2];
    Filter lowPass[2];
    float lastHighPassHz = std::numeric_limits<float>::quiet_NaN();
    float lastLowPassHz = std::numeric_limits<float>::quiet_NaN();
    int sweepCounter = 0;
    double sampleRate = 0.0;
};
} // namespace kiro::engine
