#pragma once

#include <juce_dsp/juce_dsp.h>

#include <limits>

namespace kiro::engine
{
/** Cutoff rules of the output filters at a cutoff update. Both stay below
    Nyquist: a high-pass near 20 kHz at 32 or 22.05 kHz would diverge. */
float outputHighPassUpdateHz (float frequencyHz, double sampleRate) noexcept;
float outputLowPassUpdateHz (float frequencyHz, double sampleRate) noexcept;

/** The output high-pass and low-pass (state-variable, resonance 0.707) per
    channel. They run on every sample whether on or off and are faded in and
    out by their on values; a sweep updates the cutoffs every 32 samples. */
class OutputFilters
{
public:
    /** Allocates: only from the engine's prepare. Forces both cutoffs. */
    void prepare (double sampleRate, float highPassHz, float lowPassHz);

    /** Clears the states and forces both cutoffs. */
    void reset (float highPassHz, float lowPassHz) noexcept;

    /** Sets the cutoffs of the filters whose cutoff differs (all when
        forced); unforced changes of 0.05 Hz or less are ignored. */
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

    float process (int channel, float input, float highPassOn, float lowPassOn) noexcept
    {
        const auto highPassed = highPass[channel].processSample (0, input);
        const auto afterHighPass = input + highPassOn * (highPassed - input);
        const auto lowPassed = lowPass[channel].processSample (0, afterHighPass);
        return afterHighPass + lowPassOn * (lowPassed - afterHighPass);
    }

    float getHighPassCutoffHz() const noexcept { return highPass[0].getCutoffFrequency(); }
    float getLowPassCutoffHz() const noexcept { return lowPass[0].getCutoffFrequency(); }

private:
    juce::dsp::StateVariableTPTFilter<float> highPass[2];
    juce::dsp::StateVariableTPTFilter<float> lowPass[2];
    float lastHighPassHz = std::numeric_limits<float>::quiet_NaN();
    float lastLowPassHz = std::numeric_limits<float>::quiet_NaN();
    int sweepCounter = 0;
    double sampleRate = 0.0;
};
} // namespace kiro::engine
