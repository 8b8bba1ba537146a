#pragma once

#include "engine/BlockRamp.h"
#include "engine/EngineSmoother.h"
#include "engine/FloatLanes.h"
#include "engine/VectorPath.h"

#include <algorithm>

namespace kiro::engine
{
/** Cutoff rules of the output filters at a cutoff update. Both stay below
    Nyquist: a high-pass near 20 kHz at 32 or 22.05 kHz would diverge. */
float outputHighPassUpdateHz (float frequencyHz, double sampleRate) noexcept;
float outputLowPassUpdateHz (float frequencyHz, double sampleRate) noexcept;

/** tan (x) in double for 0 <= x < pi / 2 (std::tan elsewhere), within two
    ulps of std::tan: rounded to float, the two agree for every float cutoff
    from 10 Hz up to 0.49 of the common sample rates. About a third of
    std::tan's work, for cutoffs that sweep. */
double prewarpTangent (double x) noexcept;

/** A state-variable (TPT) filter's coefficients at resonance 0.707,
    computed as the framework's StateVariableTPTFilter computes them, so that
    it filters alike; set without a lock. */
struct StateVariableCoefficients
{
    static constexpr float r2 = static_cast<float> (1.0 / (double) 0.707f); // 1 / resonance

    float cutoffHz = 1000.0f;
    float g = 0.0f, h = 0.0f;

    void set (float newCutoffHz, double sampleRate) noexcept
    {
        cutoffHz = newCutoffHz;
        g = static_cast<float> (prewarpTangent (juce::MathConstants<double>::pi * (double) cutoffHz / sampleRate));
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

    /** Filters a block: both channels, or the left alone when right is null
        (its states alone then move). Each filter is faded in and out by its
        on values. The pass makes its frame sink with makeSink, hands it
        every filtered frame in order as sink (n, frame), a step after it was
        read (it may write the frame back in place), and returns what
        sink.finish() returns after the last one. While a cutoff sweeps, its
        smoother advances one step per sample and the cutoffs follow it on
        every 32nd sample and on the last one; else the cutoffs take the
        smoothers' values once. */
    template <typename MakeSink>
    auto process (const float* left, const float* right, int numSamples, BlockRamp highPassOns, BlockRamp lowPassOns,
                  LinearSmoother& highPassHz, LinearSmoother& lowPassHz, const MakeSink& makeSink) noexcept
    {
        // The pass's own function takes the block's values, not references to them.
        return runVectorised ([this, left, right, numSamples, highPassOns, lowPassOns, &highPassHz, &lowPassHz, &makeSink]
        {
            const auto sweeping = highPassHz.isRamping() || lowPassHz.isRamping();

            if (! sweeping)
            {
                updateCutoffs (highPassHz.current(), lowPassHz.current(), false);
                sweepCounter = 0;
            }

            auto sink = makeSink();
            SeriesPass pass (*this, left, right, highPassOns, lowPassOns);
            auto segmentStart = 0;

            for (int n = 0; sweeping && n < numSamples;)
            {
                const auto update = std::min (n + (32 - sweepCounter) % 32, numSamples - 1);
                sweepCounter = (sweepCounter + update + 1 - n) % 32;

                for (; n < update; ++n)
                {
                    highPassHz.nextIfRamping();
                    lowPassHz.nextIfRamping();
                }

                const auto highPassNowHz = highPassHz.nextIfRamping();
                const auto lowPassNowHz = lowPassHz.nextIfRamping();
                ++n;

                pass.run (segmentStart, update, sink);
                updateCutoffs (highPassNowHz, lowPassNowHz, false);
                pass.takeCoefficients();
                segmentStart = update;
            }

            pass.run (segmentStart, numSamples, sink);
            pass.finish (numSamples, sink);
            return sink.finish();
        });
    }

private:
    /** Sets both cutoffs, unless (unforced) neither moved by more than 0.05 Hz. */
    void updateCutoffs (float highPassHz, float lowPassHz, bool forced) noexcept;

    /** Coefficients per lane; g + r2 is taken once instead of on every sample. */
    struct CoefficientLanes
    {
        Stereo g, gPlusR2, h;
    };

    /** Both filters of both channels in one vector: lanes 0-1 high-pass frame
        n while lanes 2-3 low-pass frame n - 1, which left the high-pass one
        step earlier. Every lane does the arithmetic of the filter it holds, so
        the output is that of the two filters run one after the other. A mono
        block runs its channel in both channels' lanes. */
    class SeriesPass
    {
    public:
        SeriesPass (OutputFilters& owner, const float* leftChannel, const float* rightChannel, BlockRamp highPassOnValues,
                    BlockRamp lowPassOnValues) noexcept
            : filters (&owner),
              left (leftChannel),
              right (rightChannel != nullptr ? rightChannel : leftChannel),
              stereo (rightChannel != nullptr),
              highPassOns (highPassOnValues),
              lowPassOns (lowPassOnValues),
              s1 (owner.s1Lanes),
              s2 (owner.s2Lanes)
        {
            takeCoefficients();
            entering = steady;
        }

        /** After the cutoffs changed: the high-pass takes the new coefficients
            from the next frame on, the low-pass one step later with that frame. */
        void takeCoefficients() noexcept
        {
            const auto updated = filters->coefficientLanes;
            entering = { Stereo::joinHalves (updated.g, steady.g), Stereo::joinHalves (updated.gPlusR2, steady.gPlusR2),
                         Stereo::joinHalves (updated.h, steady.h) };
            steady = updated;
        }

        /** Feeds frames [start, end) in; the sink gets each one a step later. */
        template <typename FrameSink>
        void run (int start, int end, FrameSink& sink) noexcept
        {
            if (start >= end)
                return;

            if (start == 0)
                enterFirstFrame (onValuesAt (0));
            else
                step (start, entering, onValuesAt (start), sink);

            entering = steady;

            for (int n = start + 1; n < end; ++n)
                step (n, steady, onValuesAt (n), sink);
        }

        /** Low-passes the last frame, then writes the states back; a mono pass
            leaves the right channel's lanes alone. */
        template <typename FrameSink>
        void finish (int numSamples, FrameSink& sink) noexcept
        {
            const auto highPassS1 = s1, highPassS2 = s2;
            const auto lastOnValues = Stereo::joinLowHalves (Stereo::all (0.0f), Stereo::all (lowPassOns[numSamples - 1]));
            advance (Stereo::all (0.0f), steady, lastOnValues);
            s1 = Stereo::joinHalves (highPassS1, s1);
            s2 = Stereo::joinHalves (highPassS2, s2);
            sink (numSamples - 1, lowPassed.highHalf());

            if (stereo)
            {
                filters->s1Lanes = s1;
                filters->s2Lanes = s2;
            }
            else
            {
                filters->s1Lanes = Stereo::joinChannels (s1, filters->s1Lanes);
                filters->s2Lanes = Stereo::joinChannels (s2, filters->s2Lanes);
            }
        }

    private:
        /** The high-pass on value of frame n and the low-pass one of frame n - 1. */
        Stereo onValuesAt (int n) const noexcept
        {
            return Stereo::joinLowHalves (Stereo::all (highPassOns[n]), Stereo::all (lowPassOns[std::max (n - 1, 0)]));
        }

        void advance (Stereo frame, const CoefficientLanes& c, Stereo onValues) noexcept
        {
            const auto input = Stereo::joinLowHalves (frame, highPassed);

            // The framework's TPT step, with the same arithmetic in the same order.
            const auto yHP = c.h * (input - s1 * c.gPlusR2 - s2);
            const auto yHPg = yHP * c.g;
            const auto yBP = yHPg + s1;
            s1 = yHPg + yBP;
            const auto yBPg = yBP * c.g;
            const auto yLP = yBPg + s2;
            s2 = yBPg + yLP;

            // Each filter's fade on its own: the next frame's low-pass input
            // then waits on the high-pass alone, not on the low-pass too.
            highPassed = input + onValues * (yHP - input);
            lowPassed = input + onValues * (yLP - input);
        }

        template <typename FrameSink>
        void step (int n, const CoefficientLanes& c, Stereo onValues, FrameSink& sink) noexcept
        {
            advance (Stereo::of (left[n], right[n]), c, onValues);
            sink (n - 1, lowPassed.highHalf());
        }

        /** Nothing waits for the low-pass yet: its lanes keep their states. */
        void enterFirstFrame (Stereo onValues) noexcept
        {
            const auto lowPassS1 = s1, lowPassS2 = s2;
            advance (Stereo::of (left[0], right[0]), entering, onValues);
            s1 = Stereo::joinHalves (s1, lowPassS1);
            s2 = Stereo::joinHalves (s2, lowPassS2);
        }

        OutputFilters* filters;
        const float* left;
        const float* right;
        bool stereo;
        BlockRamp highPassOns, lowPassOns;
        Stereo s1, s2;
        Stereo highPassed = Stereo::all (0.0f); // lanes 0-1: the last frame after the high-pass
        Stereo lowPassed = Stereo::all (0.0f);  // lanes 2-3: the frame before it after both filters
        CoefficientLanes steady, entering;
    };

    // Both channels always share a cutoff, so each filter's coefficients
    // are set once for the two.
    StateVariableCoefficients highPass;
    StateVariableCoefficients lowPass;
    Stereo s1Lanes = Stereo::all (0.0f); // high-pass left, right, then low-pass left, right
    Stereo s2Lanes = Stereo::all (0.0f);
    CoefficientLanes coefficientLanes { Stereo::all (0.0f), Stereo::all (0.0f), Stereo::all (0.0f) };
    int sweepCounter = 0;
    double sampleRate = 0.0;
};
} // namespace kiro::engine
