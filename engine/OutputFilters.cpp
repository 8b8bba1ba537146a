#include "engine/OutputFilters.h"

#include <algorithm>
#include <cmath>

namespace kiro::engine
{
namespace
{
/** Coefficients per lane; g + r2 is taken once instead of on every sample. */
struct CoefficientLanes
{
    Stereo g, gPlusR2, h;
};

struct FilterOutputs
{
    Stereo highPass, lowPass;
};

/** The framework's TPT step, with the same arithmetic in the same order. */
forcedinline FilterOutputs processSample (const CoefficientLanes& c, Stereo& s1, Stereo& s2, Stereo input) noexcept
{
    const auto yHP = c.h * (input - s1 * c.gPlusR2 - s2);
    const auto yHPg = yHP * c.g;
    const auto yBP = yHPg + s1;
    s1 = yHPg + yBP;
    const auto yBPg = yBP * c.g;
    const auto yLP = yBPg + s2;
    s2 = yBPg + yLP;
    return { yHP, yLP };
}

/** Lanes 0-1 from the first pair, 2-3 from the second. */
Stereo lanesOf (float highPassLeft, float highPassRight, float lowPassLeft, float lowPassRight) noexcept
{
    return Stereo::joinLowHalves (Stereo::of (highPassLeft, highPassRight), Stereo::of (lowPassLeft, lowPassRight));
}
} // namespace

/** Both filters of both channels in one vector: lanes 0-1 high-pass frame n
    while lanes 2-3 low-pass frame n - 1, which left the high-pass one step
    earlier. Every lane does the arithmetic of the filter it holds, so the
    output is that of the two filters run one after the other; a finished
    frame is written back in place one step late. A mono block runs its
    channel in both channels' lanes and writes back only the left states. */
class OutputFilters::SeriesPass
{
public:
    SeriesPass (OutputFilters& owner, float* leftChannel, float* rightChannel, BlockRamp highPassOnValues,
                BlockRamp lowPassOnValues) noexcept
        : filters (owner),
          left (leftChannel),
          right (rightChannel),
          rightInput (rightChannel != nullptr ? rightChannel : leftChannel),
          highPassOns (highPassOnValues),
          lowPassOns (lowPassOnValues),
          s1 (lanesOf (owner.highPass[0].s1, owner.highPass[1].s1, owner.lowPass[0].s1, owner.lowPass[1].s1)),
          s2 (lanesOf (owner.highPass[0].s2, owner.highPass[1].s2, owner.lowPass[0].s2, owner.lowPass[1].s2))
    {
        takeCoefficients();
        entering = steady;
    }

    /** After the cutoffs changed: the high-pass takes the new coefficients
        from the next frame on, the low-pass one step later with that frame. */
    void takeCoefficients() noexcept
    {
        const auto& hp = filters.highPass;
        const auto& lp = filters.lowPass;
        const auto lanes = [&hp, &lp] (auto member)
        {
            return lanesOf (hp[0].coefficients.*member, hp[1].coefficients.*member, lp[0].coefficients.*member,
                            lp[1].coefficients.*member);
        };

        const auto g = lanes (&StateVariableCoefficients::g);
        const auto r2 = lanes (&StateVariableCoefficients::r2);
        const CoefficientLanes updated { g, g + r2, lanes (&StateVariableCoefficients::h) };

        entering = { Stereo::joinHalves (updated.g, steady.g), Stereo::joinHalves (updated.gPlusR2, steady.gPlusR2),
                     Stereo::joinHalves (updated.h, steady.h) };
        steady = updated;
    }

    /** Feeds frames [start, end) in. */
    void run (int start, int end) noexcept
    {
        if (start >= end)
            return;

        if (start == 0)
            enterFirstFrame();
        else
            step (start, entering, onValuesAt (start));

        entering = steady;

        if (highPassOns.ramp == nullptr && lowPassOns.ramp == nullptr)
        {
            const auto onValues = onValuesAt (1);
            for (int n = start + 1; n < end; ++n)
                step (n, steady, onValues);
        }
        else
        {
            for (int n = start + 1; n < end; ++n)
                step (n, steady, onValuesAt (n));
        }
    }

    /** Low-passes the last frame, then writes the states back; a mono pass
        leaves the right channel's alone. */
    void finish (int numSamples) noexcept
    {
        const auto highPassS1 = s1, highPassS2 = s2;
        const auto lastOnValues = Stereo::joinLowHalves (Stereo::all (0.0f), Stereo::all (lowPassOns[numSamples - 1]));
        advance (Stereo::all (0.0f), steady, lastOnValues);
        s1 = Stereo::joinHalves (highPassS1, s1);
        s2 = Stereo::joinHalves (highPassS2, s2);
        writeBackPrevious (numSamples);

        const auto store = [this] (Filter* pair, float Filter::*state, Stereo lanes)
        {
            pair[0].*state = lanes.left();
            if (right != nullptr)
                pair[1].*state = lanes.right();
        };

        store (filters.highPass, &Filter::s1, s1);
        store (filters.highPass, &Filter::s2, s2);
        store (filters.lowPass, &Filter::s1, s1.highHalf());
        store (filters.lowPass, &Filter::s2, s2.highHalf());
    }

private:
    /** The high-pass on value of frame n and the low-pass one of frame n - 1. */
    Stereo onValuesAt (int n) const noexcept
    {
        return Stereo::joinLowHalves (Stereo::all (highPassOns[n]), Stereo::all (lowPassOns[std::max (n - 1, 0)]));
    }

    forcedinline void advance (Stereo frame, const CoefficientLanes& c, Stereo onValues) noexcept
    {
        const auto input = Stereo::joinLowHalves (frame, pending);
        const auto outputs = processSample (c, s1, s2, input);
        const auto filtered = Stereo::joinHalves (outputs.highPass, outputs.lowPass);
        pending = input + onValues * (filtered - input);
    }

    forcedinline void step (int n, const CoefficientLanes& c, Stereo onValues) noexcept
    {
        advance (Stereo::of (left[n], rightInput[n]), c, onValues);
        writeBackPrevious (n);
    }

    forcedinline void writeBackPrevious (int n) noexcept
    {
        const auto done = pending.highHalf();
        left[n - 1] = done.left();
        if (right != nullptr)
            right[n - 1] = done.right();
    }

    /** Nothing waits for the low-pass yet: its lanes keep their states. */
    void enterFirstFrame() noexcept
    {
        const auto lowPassS1 = s1, lowPassS2 = s2;
        advance (Stereo::of (left[0], rightInput[0]), entering, onValuesAt (0));
        s1 = Stereo::joinHalves (s1, lowPassS1);
        s2 = Stereo::joinHalves (s2, lowPassS2);
    }

    OutputFilters& filters;
    float* left;
    float* right;
    const float* rightInput;
    BlockRamp highPassOns, lowPassOns;
    Stereo s1, s2;
    Stereo pending = Stereo::all (0.0f); // lanes 0-1: the last frame after the high-pass
    CoefficientLanes steady, entering;
};

float outputHighPassUpdateHz (float frequencyHz, double sampleRate) noexcept
{
    return juce::jmin (0.49f * (float) sampleRate, juce::jlimit (10.0f, 20000.0f, frequencyHz));
}

float outputLowPassUpdateHz (float frequencyHz, double sampleRate) noexcept
{
    return frequencyHz < 10.0f ? 10.0f : juce::jmin (0.49f * (float) sampleRate, frequencyHz);
}

void OutputFilters::prepare (double newSampleRate, float highPassHz, float lowPassHz) noexcept
{
    sampleRate = newSampleRate;
    snapTo (highPassHz, lowPassHz);
}

void OutputFilters::snapTo (float highPassHz, float lowPassHz) noexcept
{
    for (auto* filters : { highPass, lowPass })
        for (int ch = 0; ch < 2; ++ch)
            filters[ch].s1 = filters[ch].s2 = 0.0f;

    updateCutoffs (highPassHz, lowPassHz, true);
    sweepCounter = 0;
}

void OutputFilters::updateCutoffs (float highPassHz, float lowPassHz, bool forced) noexcept
{
    if (! (sampleRate > 0.0))
        return;

    const auto newHighPassHz = outputHighPassUpdateHz (highPassHz, sampleRate);
    const auto newLowPassHz = outputLowPassUpdateHz (lowPassHz, sampleRate);

    if (! forced && ! std::isnan (lastHighPassHz) && ! std::isnan (lastLowPassHz)
        && std::abs (newHighPassHz - lastHighPassHz) <= 0.05f && std::abs (newLowPassHz - lastLowPassHz) <= 0.05f)
        return;

    for (auto& filter : highPass)
        if (forced || filter.coefficients.cutoffHz != newHighPassHz)
            filter.coefficients.set (newHighPassHz, sampleRate, resonance);

    for (auto& filter : lowPass)
        if (forced || filter.coefficients.cutoffHz != newLowPassHz)
            filter.coefficients.set (newLowPassHz, sampleRate, resonance);

    lastHighPassHz = newHighPassHz;
    lastLowPassHz = newLowPassHz;
}

void OutputFilters::process (float* left, float* right, int numSamples, BlockRamp highPassOns, BlockRamp lowPassOns) noexcept
{
    SeriesPass pass (*this, left, right, highPassOns, lowPassOns);
    pass.run (0, numSamples);
    pass.finish (numSamples);
}

void OutputFilters::processSweeping (float* left, float* right, int numSamples, BlockRamp highPassOns, BlockRamp lowPassOns,
                                     LinearSmoother& highPassHz, LinearSmoother& lowPassHz) noexcept
{
    SeriesPass pass (*this, left, right, highPassOns, lowPassOns);
    auto segmentStart = 0;

    for (int n = 0; n < numSamples; ++n)
    {
        const auto highPassNowHz = highPassHz.nextIfRamping();
        const auto lowPassNowHz = lowPassHz.nextIfRamping();

        if (sweepCounter == 0 || n == numSamples - 1)
        {
            pass.run (segmentStart, n);
            updateCutoffs (highPassNowHz, lowPassNowHz, false);
            pass.takeCoefficients();
            segmentStart = n;
        }

        sweepCounter = (sweepCounter + 1) % 32;
    }

    pass.run (segmentStart, numSamples);
    pass.finish (numSamples);
}
} // namespace kiro::engine
