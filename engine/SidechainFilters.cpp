#include "engine/SidechainFilters.h"

#include "engine/BiquadDesign.h"
#include "engine/CompressorType.h"
#include "engine/ControlRuns.h"
#include "engine/VectorPath.h"

namespace kiro::engine
{
void SidechainFilters::designPeakFilters (double sampleRate, int type) noexcept
{
    const auto& traits = compressorTypeTraits (type);
    peak = StereoBiquad (makePeakBiquad (sampleRate, (double) traits.sidechainPeakHz, (double) traits.sidechainPeakQ,
                                         traits.sidechainPeakDb));
}

void SidechainFilters::prepareHighPass (double sampleRate, float frequencyHz) noexcept
{
    highPassDesignHz = flooredHighPassHz (frequencyHz);
    designHighPass (sampleRate, highPassDesignHz);
    highPass.clearStates();
}

void SidechainFilters::snapHighPassTo (double sampleRate, float frequencyHz) noexcept
{
    designHighPass (sampleRate, frequencyHz);
    highPass.clearStates();
}

void SidechainFilters::reset() noexcept
{
    peak.clearStates();
    highPass.clearStates();
}

void SidechainFilters::designHighPass (double sampleRate, float frequencyHz) noexcept
{
    highPass.setCoefficients (makeHighPassBiquad (sampleRate, (double) frequencyHz));
}

namespace
{
    /** Samples [begin, end) of a run at one high-pass blend. */
    void filter (SidechainFilters::Pass& pass, const float* inL, const float* inR, float* outL, float* outR, int begin,
                 int end, float highPassOn, Stereo drift) noexcept
    {
        for (int n = begin; n < end; ++n)
        {
            const auto d = pass.process (Stereo::of (inL[n], inR[n]), highPassOn) * drift;
            outR[n] = d.right();
            outL[n] = d.left();
        }
    }
} // namespace

void SidechainFilters::process (const float* inL, const float* inR, float* outL, float* outR, int numSamples,
                                const BlockRamp& highPassOn, Stereo drift) noexcept
{
    // Mono: the right lane is written first, so that the left one stays.
    const auto stereo = inR != nullptr;
    const auto* const readR = stereo ? inR : inL;
    auto* const writeR = stereo ? outR : outL;

    forEachRun (numSamples, [&] (int begin, int end, float on)
    {
        runVectorised<WideRounding::asBaseline> ([&]
        {
            Pass pass (*this);
            filter (pass, inL, readR, outL, writeR, begin, end, on, drift);
            pass.finish (stereo);
        });
    }, highPassOn);
}
} // namespace kiro::engine
