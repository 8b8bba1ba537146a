#include "engine/CompressorEngine.h"
#include "engine/CompressorEngineAutoGain.h"

#include "engine/EngineMath.h"
#include "engine/FloatLanes.h"
#include "engine/VectorPath.h"

#include <algorithm>
#include <type_traits>
#include <utility>

using namespace kiro::engine;

namespace
{
/** Flush-to-zero and denormals-are-zero for the call, the previous modes
    back after it, as the framework's guard does; but inline, and a processor
    already in those modes (the plug-in's own block sets them) is left alone. */
class DenormalsOffForCall
{
public:
#if KIRO_FLOAT_LANES_SSE
    DenormalsOffForCall() noexcept : previous (_mm_getcsr())
    {
        if ((previous & modes) != modes)
            _mm_setcsr (previous | modes);
    }

    ~DenormalsOffForCall()
    {
        if ((previous & modes) != modes)
            _mm_setcsr (previous);
    }

private:
    static constexpr unsigned int modes = 0x8040; // flush-to-zero, denormals-are-zero
    const unsigned int previous;
#else
private:
    const juce::ScopedNoDenormals guard;
#endif
};

forcedinline float sanitisedSample (float x) noexcept
{
    return std::isfinite (x) ? x : 0.0f;
}

/** Both channels sanitised in place and copied. The host's channels and the
    copies never overlap: saying so spares the loop its overlap checks. */
forcedinline void copySanitised (float* __restrict left, float* __restrict right, float* __restrict dryL,
                                 float* __restrict dryR, int numSamples) noexcept
{
    for (int n = 0; n < numSamples; ++n)
    {
        left[n] = dryL[n] = sanitisedSample (left[n]);
        right[n] = dryR[n] = sanitisedSample (right[n]);
    }
}
} // namespace

void CompressorEngine::process (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) noexcept
{
    const DenormalsOffForCall denormalsOff;

    const auto numChannels = buffer.getNumChannels();
    const auto numSamples = buffer.getNumSamples();

    if (! (sampleRate > 0.0) || internalBlockSize < 1 || numChannels < 1 || numSamples < 1)
    {
        buffer.clear();
        return;
    }

    for (int ch = 2; ch < numChannels; ++ch)
        buffer.clear (ch, 0, numSamples);

    auto* left = buffer.getWritePointer (0);
    auto* right = numChannels > 1 ? buffer.getWritePointer (1) : nullptr;

    if (numSamples <= internalBlockSize)
        processInternalBlock (left, right, numSamples);
    else
        processInChunks (left, right, numSamples);
}

// Apart from process: that keeps its one-block path free of the loop's set-up.
[[gnu::noinline]] void CompressorEngine::processInChunks (float* left, float* right, int numSamples) noexcept
{
    // Chunks refer to the host's memory directly; each is a full internal block.
    for (int start = 0; start < numSamples; start += internalBlockSize)
    {
        const auto length = std::min (internalBlockSize, numSamples - start);
        processInternalBlock (left + start, right != nullptr ? right + start : nullptr, length);
    }
}

// Inline: a host block of one internal block then costs one call frame, not two.
forcedinline void CompressorEngine::processInternalBlock (float* left, float* right, int numSamples) noexcept
{
    nonFiniteProbe = 0.0f;
    copyDryInput (left, right, numSamples);
    const auto& plan = planBlock (numSamples, right != nullptr, applyParameterIntake());

    // An inactive detail stage sits at its reset values; once there, it stays
    // there until it runs again (a linking switch carries them over unchanged).
    if (plan.detailActive)
        detailStageAtRest = false;
    else if (! detailStageAtRest)
    {
        detailStage.reset();
        detailStageAtRest = true;
    }

    const auto statistics = runCompressorLoop (left, right, numSamples, plan);

    applyAutoGain (left, right, numSamples, plan, statistics);

    // The debug panel's copy changes only with the auto-gain's state.
    if (autoGain.endBlock (numSamples))
        autoGainDebug.publish (autoGain.getState());

    const auto peaks = runOutputLoop (left, right, numSamples);

    if (! statesAreFinite (plan.detailActive))
        recoverFromNonFiniteState (left, right, numSamples);

    // Linear: the meters take the logarithm when they read.
    if (right != nullptr)
        meters.publish (peaks.left(), peaks.right(), statistics.minGainReductionDbL, statistics.minGainReductionDbR);
    else
        meters.publish (peaks.left(), peaks.left(), statistics.minGainReductionDbL, statistics.minGainReductionDbL);
}

forcedinline void CompressorEngine::copyDryInput (float* left, float* right, int numSamples) noexcept
{
    // Non-finite host samples count as silence, so they never reach a state.
    // Both channels in one pass: a single set-up per block.
    auto* dryL = dryBuffer.getWritePointer (0);
    auto* dryR = dryBuffer.getWritePointer (1);

    if (right == nullptr)
    {
        runVectorised ([left, dryL, numSamples]
        {
            for (int n = 0; n < numSamples; ++n)
                left[n] = dryL[n] = sanitisedSample (left[n]);
        });

        std::fill (dryR, dryR + numSamples, 0.0f);
        return;
    }

    runVectorised ([left, right, dryL, dryR, numSamples] { copySanitised (left, right, dryL, dryR, numSamples); });
}

//==============================================================================
namespace
{
/** The per-sample settings of the output stage after its filters. */
struct OutputMixSettings
{
    BlockRamp wetShares, outputGains, bypassGains, limiterOns, limiterCoefficients;
};

/** A smoother's values over the block as a ramp, whether it ramps or not. */
template <typename Smoother>
BlockRamp rampOf (Smoother& smoother, float* storage, int numSamples) noexcept
{
    return BlockRamp::take (smoother, storage, numSamples).asRamp (storage, numSamples);
}

/** All the output loop reads of a block, in one place: the loop's own
    function then reaches each through a single pointer. */
struct OutputBlock
{
    float* left;
    float* right;
    const float* dryL;
    const float* dryR;
    int numSamples;
    OutputMixSettings settings;
    BlockRamp highPassOns, lowPassOns;
    bool sweeping;
};

/** Takes each filtered frame (both channels at once; a mono block runs its
    channel in both lanes): the mix with the dry signal, the output gain, the
    limiter and the bypass fade, written back in place. Ramps are read per
    sample; steady settings (a bypass gain above 0) are taken once. */
template <bool ramps, bool limiting>
class OutputMix
{
public:
    OutputMix (const OutputBlock& block, SafetyLimiter& safetyLimiter) noexcept
        : limiter (safetyLimiter),
          left (block.left),
          right (block.right),
          dryL (block.dryL),
          dryR (block.dryR),
          wetShares (block.settings.wetShares),
          outputGains (block.settings.outputGains),
          bypassGains (block.settings.bypassGains),
          limiterOns (block.settings.limiterOns),
          limiterCoefficients (block.settings.limiterCoefficients)
    {
    }

    forcedinline void operator() (int n, Stereo filtered) noexcept
    {
        const auto dry = Stereo::of (dryL[n], dryR[n]);
        const auto mixed = (dry + wetShares[n] * (filtered - dry)) * outputGains[n];
        auto limited = mixed;

        if constexpr (limiting)
            limited = limiter.process (mixed, limiterOns[n], limiterCoefficients[n]);

        probe = probe + (limited - limited); // NaN for Inf and NaN only

        const auto bypassGain = bypassGains[n];
        auto out = dry + bypassGain * (limited - dry);

        if constexpr (ramps)
            if (bypassGain == 0.0f)
                out = dry; // exactly dry once bypassed, whatever the wet path holds

        peak = Stereo::max (Stereo::abs (out), peak);
        left[n] = out.left();
        if (right != nullptr)
            right[n] = out.right();
    }

    Stereo peak = Stereo::all (0.0f);
    Stereo probe = Stereo::all (0.0f);
    SafetyLimiter::StereoPass limiter;

private:
    /** A setting as the loop reads it: its ramp's values, or its one value.
        Taken field by field from the block's settings: a copy of a whole
        BlockRamp, written a field at a time just before, would wait on the
        stores of both its fields. */
    struct Setting
    {
        std::conditional_t<ramps, const float*, float> values;

        explicit Setting (const BlockRamp& setting) noexcept
        {
            if constexpr (ramps)
                values = setting.ramp;
            else
                values = setting.value;
        }

        forcedinline float operator[] (int n) const noexcept
        {
            if constexpr (ramps)
                return values[n];
            else
                return values;
        }
    };

    float* left;
    float* right;
    const float* dryL;
    const float* dryR;
    Setting wetShares, outputGains, bypassGains, limiterOns, limiterCoefficients;
};

/** Names one OutputMix variant to the code that makes it. */
template <typename Mix>
struct MixOf
{
    using type = Mix;
};
} // namespace

// Inline: its own call frame would save and restore the registers process has saved already.
forcedinline Stereo CompressorEngine::runOutputLoop (float* left, float* right, int numSamples) noexcept
{
    const auto stereo = right != nullptr;

    if (colourOn)
        colourStage.process (left, right, numSamples);

    const auto* dryL = dryBuffer.getReadPointer (0);
    const auto limiterSteps = limiter.takeSteps (scratch[BlockScratch::limiterOn], scratch[BlockScratch::limiterCoefficient], numSamples);

    // Steady: no setting of the mix ramps and the bypass fade is not at 0, so
    // the mix takes each setting once; else it takes every one as a ramp.
    const auto steady = limiterSteps.on.ramp == nullptr && ! mix.isRamping() && modeCrossfade.getState() == ModeCrossfade::State::idle
                     && ! outputGain.isRamping() && ! processGain.isRamping() && processGain.current() != 0.0f;

    const auto mixSettings = [this, &limiterSteps, steady, numSamples]() -> OutputMixSettings
    {
        if (steady)
            return { BlockRamp::steady (mix.current()), BlockRamp::steady (outputGain.current()),
                     BlockRamp::steady (processGain.current()), limiterSteps.on, limiterSteps.releaseCoefficient };

        auto* mixStorage = scratch[BlockScratch::mix];
        const auto wetShares = modeCrossfade.applyTo (BlockRamp::take (mix, mixStorage, numSamples), mixStorage, numSamples);
        return { wetShares.asRamp (mixStorage, numSamples), rampOf (outputGain, outputGainRamp.data(), numSamples),
                 rampOf (processGain, scratch[BlockScratch::processGain], numSamples),
                 limiterSteps.on.asRamp (scratch[BlockScratch::limiterOn], numSamples),
                 limiterSteps.releaseCoefficient.asRamp (scratch[BlockScratch::limiterCoefficient], numSamples) };
    };

    // Built in one go, in order: a block filled field by field after a
    // blank start would be written twice.
    const OutputBlock block { left,
                              right,
                              dryL,
                              stereo ? dryBuffer.getReadPointer (1) : dryL,
                              numSamples,
                              mixSettings(),
                              BlockRamp::take (outputHpfOn, scratch[BlockScratch::highPassOn], numSamples),
                              BlockRamp::take (outputLpfOn, scratch[BlockScratch::lowPassOn], numSamples),
                              outputHpfHz.isRamping() || outputLpfHz.isRamping() };

    if (! block.sweeping)
        outputFilters.beginSteadyBlock (outputHpfHz.current(), outputLpfHz.current());

    std::pair<Stereo, Stereo> result;

    // The filters hand every frame on to the mix at once, so that its work
    // overlaps theirs, which waits on their states. The mix is made inside
    // the loop's own function, where its fields can stay in registers.
    const auto filterInto = [this, &block, &result] (auto mixKind)
    {
        runVectorised ([this, &block, &result]
        {
            typename decltype (mixKind)::type sink (block, limiter);

            if (block.sweeping)
                outputFilters.processSweeping (block.left, block.right, block.numSamples, block.highPassOns, block.lowPassOns,
                                               outputHpfHz, outputLpfHz, sink);
            else
                outputFilters.process (block.left, block.right, block.numSamples, block.highPassOns, block.lowPassOns, sink);

            sink.limiter.finish (block.right != nullptr);
            result = { sink.peak, sink.probe };
        });
    };

    if (! steady)
        filterInto (MixOf<OutputMix<true, true>> {});
    else if (limiterSteps.limiting)
        filterInto (MixOf<OutputMix<false, true>> {});
    else
        filterInto (MixOf<OutputMix<false, false>> {});

    const auto [peak, probe] = result;
    nonFiniteProbe += probe.left() + (stereo ? probe.right() : 0.0f);
    return Stereo::joinLowHalves (peak, peak);
}

//==============================================================================
forcedinline bool CompressorEngine::statesAreFinite (bool detailActive) const noexcept
{
    // Host input is sanitised, but extreme finite input can still overflow a
    // state. The probe (x * 0 and x - x are NaN only for Inf and NaN) has seen the
    // side-chain and the wet output of every sample. The detail stage sat the
    // block out at its reset values when inactive.
    return nonFiniteProbe == 0.0f && envelopeStage.isFinite() && detector.isFinite() && limiter.isFinite()
        && (! detailActive || detailStage.isFinite());
}

void CompressorEngine::recoverFromNonFiniteState (float* left, float* right, int numSamples) noexcept
{
    // The states restart and the block's non-finite samples become silence.
    for (auto* channel : { left, right })
        if (channel != nullptr)
            for (int n = 0; n < numSamples; ++n)
                if (! std::isfinite (channel[n]))
                    channel[n] = 0.0f;

    sidechainFilters.reset();
    outputFilters.snapTo (outputHpfHz.current(), outputLpfHz.current());
    detector.reset();
    envelopeStage.reset();
    limiter.clearGains();
    audioPathFilter.reset();
    driveStage.reset();
    detailStage.reset();
    toneBanks.reset();
}
