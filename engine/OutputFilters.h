#pragma once

#include "engine/BlockRamp.h"
#include "engine/EngineSmoother.h"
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
    channel, in series. They run on every sample whether on or off and are
    faded in and out by their on values; a sweep updates the cutoffs every 32
    samples. */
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

    /** Filters a block in place at the current cutoffs: both channels, or
        the left alone when right is null. Each filter is faded in and out by
        its on values. */
    void process (float* left, float* right, int numSamples, BlockRamp highPassOns, BlockRamp lowPassOns) noexcept;

    /** The same while a cutoff sweeps: the smoothers advance one step per
        sample, and the cutoffs follow them on every 32nd sample and on the
        last one. */
    void processSweeping (float* left, float* right, int numSamples, BlockRamp highPassOns, BlockRamp lowPassOns,
                          LinearSmoother& highPassHz, LinearSmoother& lowPassHz) noexcept;

    float getHighPassCutoffHz() const noexcept { return highPass[0].coefficients.cutoffHz; }
    float getLowPassCutoffHz() const noexcept { return lowPass[0].coefficients.cutoffHz; }

private:
    struct Filter
    {
        StateVariableCoefficients coefficients;
        float s1 = 0.0f, s2 = 0.0f;
    };

    class SeriesPass;

    static constexpr float resonance = 0.707f;

    Filter highPass[2];
    Filter lowPass[2];
    float lastHighPassHz = std::numeric_limits<float>::quiet_NaN();
    float lastLowPassHz = std::numeric_limits<float>::quiet_NaN();
    int sweepCounter = 0;
    double sampleRate = 0.0;
};
} // namespace kiro::engine
