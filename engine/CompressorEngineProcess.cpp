#include "engine/CompressorEngine.h"
#include "engine/CompressorEngineAutoGain.h"

#include "engine/OutputMix.h"

#include <algorithm>

using namespace kiro::engine;

namespace
{
/** The host's channel and its dry copy never overlap. */
void sanitise (float* __restrict channel, float* __restrict dry, int numSamples) noexcept
{
    for (int n = 0; n < numSamples; ++n)
        channel[n] = dry[n] = std::isfinite (channel[n]) ? channel[n] : 0.0f;
}
} // namespace

void CompressorEngine::process (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) noexcept
{
    const juce::ScopedNoDenormals noDenormals;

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

    // Longer host blocks in chunks that refer to the host's memory directly; each is a full internal block.
    for (int start = 0; start < numSamples; start += internalBlockSize)
        processInternalBlock (left + start, right != nullptr ? right + start : nullptr,
                              std::min (internalBlockSize, numSamples - start));
}

void CompressorEngine::processInternalBlock (float* left, float* right, int numSamples) noexcept
{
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

    autoGain.endBlock (numSamples);
    autoGainDebug.publish (autoGain.getState());

    const auto output = runOutputStage (left, right, numSamples);

    if (! statesAreFinite (output, plan.detailActive))
        recoverFromNonFiniteState (left, right, numSamples);

    // Linear: the meters take the logarithm when they read.
    const auto reductionR = right != nullptr ? statistics.minGainReductionDbR : statistics.minGainReductionDbL;
    meters.publish (output.peakL, output.peakR, statistics.minGainReductionDbL, reductionR);
}

void CompressorEngine::copyDryInput (float* left, float* right, int numSamples) noexcept
{
    // Non-finite host samples count as silence, so they never reach a state.
    runVectorised ([this, left, right, numSamples]
    {
        sanitise (left, dryBuffer.getWritePointer (0), numSamples);
        if (right != nullptr)
            sanitise (right, dryBuffer.getWritePointer (1), numSamples);
    });
}

OutputMeasures CompressorEngine::runOutputStage (float* left, float* right, int numSamples) noexcept
{
    if (v3Enabled)
        colourStage.process (left, right, numSamples);

    const auto take = [this, numSamples] (auto& smoother, BlockScratch::Lane lane)
    { return BlockRamp::take (smoother, scratch[lane], numSamples); };

    // The filters hand every frame on to the rest of the stage at once.
    const auto highPassOns = take (outputHpfOn, BlockScratch::highPassOn);
    const auto lowPassOns = take (outputLpfOn, BlockScratch::lowPassOn);
    const auto* dryL = dryBuffer.getReadPointer (0);
    const auto* dryR = dryBuffer.getReadPointer (1);
    const auto filterInto = [&] (auto mixSettings)
    {
        return outputFilters.process (left, right, numSamples, highPassOns, lowPassOns, outputHpfHz, outputLpfHz,
                                      [this, left, right, dryL, dryR, mixSettings]
                                      { return OutputMix (left, right, dryL, dryR, mixSettings, limiter); });
    };

    const auto limiterSteps = limiter.takeSteps (scratch[BlockScratch::limiterOn], scratch[BlockScratch::limiterCoefficient], numSamples);

    if (limiterSteps.on.ramp == nullptr && ! mix.isRamping() && modeCrossfade.getState() == ModeCrossfade::State::idle
        && ! outputGain.isRamping() && ! processGain.isRamping() && processGain.current() != 0.0f)
        return filterInto (OutputMixSettings<float> { mix.current(), outputGain.current(), limiterSteps.on.value,
                                                      limiterSteps.releaseCoefficient.value, processGain.current() });

    // A change of type, limiter or release mode dips the wet share.
    const auto rampOf = [this, numSamples] (BlockRamp values, BlockScratch::Lane lane)
    { return values.asRamp (scratch[lane], numSamples).ramp; };

    const auto wetShares = modeCrossfade.applyTo (take (mix, BlockScratch::mix), scratch[BlockScratch::mix], numSamples);
    return filterInto (OutputMixSettings<const float*> { rampOf (wetShares, BlockScratch::mix),
                                                         rampOf (take (outputGain, BlockScratch::outputGain), BlockScratch::outputGain),
                                                         rampOf (limiterSteps.on, BlockScratch::limiterOn),
                                                         rampOf (limiterSteps.releaseCoefficient, BlockScratch::limiterCoefficient),
                                                         rampOf (take (processGain, BlockScratch::processGain), BlockScratch::processGain) });
}

//==============================================================================
bool CompressorEngine::statesAreFinite (const OutputMeasures& output, bool detailActive) const noexcept
{
    // Host input is sanitised, but extreme finite input can still overflow a
    // state. The probe has seen the wet output of every sample; the detail
    // stage sat the block out at its reset values when inactive.
    return output.probe == 0.0f && envelopeStage.isFinite() && detector.isFinite() && limiter.isFinite()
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
