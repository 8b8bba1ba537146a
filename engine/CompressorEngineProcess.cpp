#include "engine/CompressorEngine.h"

#include "engine/EngineMath.h"

#include <algorithm>

using namespace kiro::engine;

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

    // Chunks refer to the host's memory directly; each is a full internal block.
    for (int start = 0; start < numSamples; start += internalBlockSize)
    {
        const auto length = std::min (internalBlockSize, numSamples - start);
        processInternalBlock (left + start, right != nullptr ? right + start : nullptr, length);
    }
}

void CompressorEngine::processInternalBlock (float* left, float* right, int numSamples) noexcept
{
    nonFiniteProbe = 0.0f;
    copyDryInput (left, right, numSamples);
    const auto raw = parameters.read();
    applyParameterIntake (raw);

    const auto flags = deriveBlockFlags();

    if (! flags.detailActive)
        detailStage.reset();

    updateBlockCoefficients (numSamples);

    const auto statistics = runCompressorLoop (left, right, numSamples, flags);

    applyAutoGain (left, right, numSamples, raw, statistics);
    autoGain.endBlock (numSamples);

    float peaks[2] {};
    runOutputLoop (left, right, numSamples, peaks);
    recoverFromNonFiniteState (left, right, numSamples);

    if (right != nullptr)
    {
        meters.publish (peakToMeterDb (peaks[0]), peakToMeterDb (peaks[1]),
                        statistics.minGainReductionDbL, statistics.minGainReductionDbR);
    }
    else
    {
        const auto peakDb = peakToMeterDb (peaks[0]);
        meters.publish (peakDb, peakDb, statistics.minGainReductionDbL, statistics.minGainReductionDbL);
    }

    autoGainDebug.publish (autoGain.getState());
}

void CompressorEngine::copyDryInput (float* left, float* right, int numSamples) noexcept
{
    // Non-finite host samples count as silence, so they never reach a state.
    const auto copySanitised = [numSamples] (float* source, float* dry)
    {
        for (int n = 0; n < numSamples; ++n)
        {
            const auto x = std::isfinite (source[n]) ? source[n] : 0.0f;
            source[n] = x;
            dry[n] = x;
        }
    };

    copySanitised (left, dryBuffer.getWritePointer (0));

    if (right != nullptr)
        copySanitised (right, dryBuffer.getWritePointer (1));
    else
        dryBuffer.clear (1, 0, numSamples);
}

//==============================================================================
void CompressorEngine::runOutputLoop (float* left, float* right, int numSamples, float peaks[2]) noexcept
{
    const auto stereo = right != nullptr;
    const auto* dryL = dryBuffer.getReadPointer (0);
    const auto* dryR = dryBuffer.getReadPointer (1);

    const auto outputGainRamps = outputGain.isRamping();
    auto blockOutputGain = 1.0f;

    if (outputGainRamps)
    {
        for (int n = 0; n < numSamples; ++n)
            outputGainRamp[(size_t) n] = outputGain.next();
    }
    else
    {
        outputGain.skip (numSamples);
        blockOutputGain = outputGain.current();
    }

    const auto sweeping = outputHpfHz.isRamping() || outputLpfHz.isRamping();
    if (! sweeping)
        outputFilters.beginSteadyBlock (outputHpfHz.current(), outputLpfHz.current());

    limiter.beginBlock();

    const auto mixAmounts = BlockRamp::take (mix, scratch[BlockScratch::mix], numSamples);
    const auto bypassGains = BlockRamp::take (processGain, scratch[BlockScratch::processGain], numSamples);
    const auto highPassOns = BlockRamp::take (outputHpfOn, scratch[BlockScratch::highPassOn], numSamples);
    const auto lowPassOns = BlockRamp::take (outputLpfOn, scratch[BlockScratch::lowPassOn], numSamples);

    // Both channels at once; a mono block runs its one channel in both lanes
    // and writes back only the left states.
    OutputFilters::StereoPass filters (outputFilters);
    SafetyLimiter::StereoPass limiterGains (limiter);
    auto peak = Stereo::all (0.0f);
    auto probe = Stereo::all (0.0f);

    for (int n = 0; n < numSamples; ++n)
    {
        const auto bypassGain = bypassGains[n];
        const auto wetShare = modeCrossfade.next() * mixAmounts[n];
        const auto highPassOn = highPassOns[n];
        const auto lowPassOn = lowPassOns[n];

        if (sweeping)
            outputFilters.sweep (outputHpfHz.nextIfRamping(), outputLpfHz.nextIfRamping(), n == numSamples - 1);

        const auto gain = outputGainRamps ? outputGainRamp[(size_t) n] : blockOutputGain;
        const auto limiterStep = limiter.nextStep();

        auto wet = Stereo::of (left[n], stereo ? right[n] : left[n]);

        if (colourOn)
            wet = colourStage.process (wet, stereo);

        const auto dry = Stereo::of (dryL[n], stereo ? dryR[n] : dryL[n]);
        const auto filtered = filters.process (wet, highPassOn, lowPassOn);
        const auto mixed = (dry + wetShare * (filtered - dry)) * gain;
        const auto limited = limiterGains.process (mixed, limiterStep);
        probe = probe + limited * 0.0f;

        // Exactly dry once bypassed, whatever the wet path holds.
        const auto out = bypassGain == 0.0f ? dry : dry + bypassGain * (limited - dry);
        peak = Stereo::max (Stereo::abs (out), peak);

        left[n] = out.left();
        if (stereo)
            right[n] = out.right();
    }

    filters.finish (stereo);
    limiterGains.finish (stereo);
    peaks[0] = peak.left();
    peaks[1] = stereo ? peak.right() : 0.0f;
    nonFiniteProbe += probe.left() + (stereo ? probe.right() : 0.0f);
}

//==============================================================================
void CompressorEngine::recoverFromNonFiniteState (float* left, float* right, int numSamples) noexcept
{
    // Host input is sanitised, but extreme finite input can still overflow a
    // state. The probe (x * 0 is NaN only for Inf and NaN) has seen the
    // side-chain and the wet output of every sample; then the states restart
    // and the block's non-finite samples become silence.
    if (nonFiniteProbe == 0.0f && envelopeStage.isFinite() && detector.isFinite() && limiter.isFinite()
        && detailStage.isFinite())
        return;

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
