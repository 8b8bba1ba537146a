#include "engine/CompressorEngine.h"

#include "parameters/FilterSentinels.h"
#include "parameters/ToggleValue.h"
#include "engine/ChannelLinking.h"
#include "engine/CharacterScales.h"
#include "engine/CompressorType.h"
#include "engine/EngineConstants.h"
#include "engine/EngineMath.h"

#include <algorithm>
#include <cstring>

using namespace kiro::engine;

namespace
{
float sidechainHpfTargetHz (float step) noexcept
{
    return kiro::isSidechainHpfEnabled (step) ? kiro::sidechainHpfCutoffHz (step) : 10.0f;
}
} // namespace

CompressorEngine::CompressorEngine (juce::AudioProcessorValueTreeState& tree)
    : parameters (tree),
      parameterTree (tree)
{
}

//==============================================================================
void CompressorEngine::prepare (double newSampleRate, int samplesPerBlock)
{
    sampleRate = newSampleRate;
    lastIntakeValid = false;
    attackCache.invalidate();
    sampleAttackCache.invalidate();
    characterInputs.forget();

    if (! (sampleRate > 0.0))
        return;

    const auto fs = sampleRate;
    for (auto* smoother : { &thresholdDb, &releaseMs, &mix, &sidechainHpfHz, &sidechainHpfOn, &outputLpfHz,
                            &depthDb, &tiltDb, &clarityDb, &detail, &drive })
        smoother->prepare (fs, parameterSmoothingSeconds);

    inputGain.prepare (fs, parameterSmoothingSeconds);
    outputGain.prepare (fs, parameterSmoothingSeconds);
    outputHpfHz.prepare (fs, outputHpfSmoothingSeconds);
    outputHpfOn.prepare (fs, outputHpfSwitchSeconds);
    outputLpfOn.prepare (fs, outputLpfSwitchSeconds);
    peakBlend.prepare (fs, detectorBlendSeconds);
    hardBlend.prepare (fs, detectorBlendSeconds);
    transformerAmount.prepare (fs, transformerSwitchSeconds);
    processGain.prepare (fs, bypassFadeSeconds);
    modeCrossfade.prepare (fs);

    const auto raw = parameters.read();
    snapSmoothersToParameters (raw);

    envelopeStage.prepare (fs);
    detector.prepare (fs);
    sidechainFilters.prepareHighPass (fs, sidechainHpfHz.current());
    outputFilters.prepare (fs, outputHpfHz.current(), outputLpfHz.current());
    toneBanks.prepare (fs, { tiltDb.current(), clarityDb.current(), depthDb.current() });
    driveStage.prepare (fs);
    designPerTypeFilters (compressorTypeFromParameter (raw.mode));

    smoothedReleaseMs = releaseMs.current();
    releaseSmoothing = (float) std::exp (-1.0 / (releaseTimeSmoothingSeconds * fs));

    dualMonoSwitch.prepare (fs, kiro::isToggleOn (raw.dualMono));
    activeLimiterMode = limiterModeFromParameter (raw.safeMode);
    limiter.prepare (fs, activeLimiterMode);

    internalBlockSize = juce::jlimit (8192, 16384, samplesPerBlock);
    dryBuffer.setSize (2, internalBlockSize, false, true, false);
    dryBuffer.clear();
    outputGainRamp.assign ((size_t) internalBlockSize, 1.0f);
    scratch.prepare (internalBlockSize);

    autoGain.prepare (fs, kiro::isToggleOn (raw.autoGainOn));
    autoGainDebug.publish (autoGain.getState());
    detailStage.prepare (fs, releaseMs.current());
    rememberedAutoRelease = kiro::isToggleOn (raw.autoRelease);
}

void CompressorEngine::reset() noexcept
{
    if (! (sampleRate > 0.0))
        return;

    const auto raw = parameters.read();
    lastIntakeValid = false;

    modeCrossfade.end();
    snapSmoothersToParameters (raw);
    toneBanks.snapTo ({ raw.tiltDb, raw.clarityDb, raw.depthDb });
    designPerTypeFilters (compressorTypeFromParameter (raw.mode));
    sidechainFilters.snapHighPassTo (sampleRate, sidechainHpfHz.current());
    outputFilters.snapTo (outputHpfHz.current(), outputLpfHz.current());

    activeLimiterMode = limiterModeFromParameter (raw.safeMode);
    limiter.snapTo (activeLimiterMode);
    dualMonoSwitch.snapTo (kiro::isToggleOn (raw.dualMono));

    envelopeStage.automaticRelease().clearStatistics();
    autoGain.reset (kiro::isToggleOn (raw.autoGainOn));
    rememberedAutoRelease = kiro::isToggleOn (raw.autoRelease);
}

void CompressorEngine::snapSmoothersToParameters (const RawParameterValues& raw) noexcept
{
    flagsHeld = blockRatesHeld = false;
    drive.snapTo (raw.drive);
    inputGain.snapTo (intakeGainFromDb (raw.inputGainDb));
    outputGain.snapTo (intakeGainFromDb (raw.outputGainDb));
    thresholdDb.snapTo (raw.thresholdDb);
    releaseMs.snapTo (raw.releaseMs);
    mix.snapTo (raw.mix);
    outputHpfHz.snapTo (kiro::outputHpfCutoffHz (raw.outputHpf));
    outputLpfHz.snapTo (kiro::outputLpfCutoffHz (raw.outputLpf, sampleRate));
    outputHpfOn.snapTo (kiro::isOutputHpfEnabled (raw.outputHpf) ? 1.0f : 0.0f);
    outputLpfOn.snapTo (kiro::isOutputLpfEnabled (raw.outputLpf) ? 1.0f : 0.0f);
    depthDb.snapTo (raw.depthDb);
    tiltDb.snapTo (raw.tiltDb);
    clarityDb.snapTo (raw.clarityDb);
    detail.snapTo (raw.detail);
    sidechainHpfHz.snapTo (sidechainHpfTargetHz (raw.scHpf));
    sidechainHpfOn.snapTo (kiro::isSidechainHpfEnabled (raw.scHpf) ? 1.0f : 0.0f);
    rememberedBypass = kiro::isToggleOn (raw.bypassOn);
    processGain.snapTo (rememberedBypass ? 0.0f : 1.0f);
    peakBlend.snapTo (kiro::isToggleOn (raw.detectorPeak) ? 1.0f : 0.0f);
    hardBlend.snapTo (kiro::isToggleOn (raw.kneeHard) ? 0.0f : 1.0f);
    transformerAmount.snapTo (kiro::isToggleOn (raw.trafoOn) ? 1.0f : 0.0f);
}

void CompressorEngine::designPerTypeFilters (int type) noexcept
{
    sidechainFilters.designPeakFilters (sampleRate, type);
    audioPathFilter.design (sampleRate, type);
    activeType = type;
    activeScales = &characterScales (type);
    characterInputs.forget(); // the type is one of their inputs
}

//==============================================================================
void CompressorEngine::applyMovedParameters (const RawParameterValues& raw) noexcept
{
    // The same holds value by value: automation moves a few of them.
    const auto fresh = ! lastIntakeValid;
    const auto moved = [this, &raw, fresh] (float RawParameterValues::*value)
    {
        return fresh || std::memcmp (&(raw.*value), &(lastIntake.*value), sizeof (float)) != 0;
    };

    // The held block flags and rates let go only when a value they follow moves.

    if (moved (&RawParameterValues::inputGainDb))
        inputGain.setTarget (inputGainCache.get (raw.inputGainDb, intakeGainFromDb));
    if (moved (&RawParameterValues::outputGainDb))
        outputGain.setTarget (outputGainCache.get (raw.outputGainDb, intakeGainFromDb));
    if (moved (&RawParameterValues::thresholdDb))
        thresholdDb.setTarget (raw.thresholdDb);
    if (moved (&RawParameterValues::releaseMs))
    {
        releaseMs.setTarget (raw.releaseMs);
        blockRatesHeld = false;
    }
    if (moved (&RawParameterValues::mix))
        mix.setTarget (raw.mix);

    applyOutputFilterIntake (raw, moved (&RawParameterValues::outputHpf), moved (&RawParameterValues::outputLpf));

    applyToneIntake (raw, moved (&RawParameterValues::clarityDb) || moved (&RawParameterValues::tiltDb)
                              || moved (&RawParameterValues::depthDb));

    if (moved (&RawParameterValues::scHpf))
    {
        sidechainHpfHz.setTarget (sidechainHpfTargetHz (raw.scHpf));
        sidechainHpfOn.setTarget (kiro::isSidechainHpfEnabled (raw.scHpf) ? 1.0f : 0.0f);
        flagsHeld = blockRatesHeld = false;
    }

    if (moved (&RawParameterValues::detail))
    {
        detail.setTarget (raw.detail);
        flagsHeld = blockRatesHeld = false;
    }

    if (moved (&RawParameterValues::drive))
    {
        drive.setTarget (raw.drive);
        flagsHeld = false;
    }

    if (moved (&RawParameterValues::detectorPeak))
    {
        peakBlend.setTarget (kiro::isToggleOn (raw.detectorPeak) ? 1.0f : 0.0f);
        blockRatesHeld = false;
    }

    if (moved (&RawParameterValues::kneeHard))
        hardBlend.setTarget (kiro::isToggleOn (raw.kneeHard) ? 0.0f : 1.0f); // on selects the soft knee
    if (moved (&RawParameterValues::trafoOn))
    {
        transformerAmount.setTarget (kiro::isToggleOn (raw.trafoOn) ? 1.0f : 0.0f);
        flagsHeld = false;
    }

    if (moved (&RawParameterValues::bypassOn) || moved (&RawParameterValues::autoRelease)
        || moved (&RawParameterValues::autoGainOn) || moved (&RawParameterValues::safeMode)
        || moved (&RawParameterValues::mode) || moved (&RawParameterValues::dualMono))
        applySwitches (raw);

    lastIntake = raw;
    lastIntakeValid = true;
}

void CompressorEngine::applyToneIntake (const RawParameterValues& raw, bool toneMoved) noexcept
{
    if (toneMoved)
    {
        clarityDb.setTarget (raw.clarityDb);
        tiltDb.setTarget (raw.tiltDb);
        depthDb.setTarget (raw.depthDb);
    }

    if (toneMoved || toneBanks.isPending())
        toneBanks.check ({ raw.tiltDb, raw.clarityDb, raw.depthDb });
}

void CompressorEngine::applyOutputFilterIntake (const RawParameterValues& raw, bool highPassMoved, bool lowPassMoved) noexcept
{
    if (highPassMoved)
    {
        const auto highPassOn = kiro::isOutputHpfEnabled (raw.outputHpf);
        if (highPassOn)
            outputHpfHz.setTarget (kiro::outputHpfCutoffHz (raw.outputHpf));
        outputHpfOn.setTarget (highPassOn ? 1.0f : 0.0f);
    }

    if (lowPassMoved)
    {
        const auto lowPassOn = kiro::isOutputLpfEnabled (raw.outputLpf);
        if (lowPassOn)
            outputLpfHz.setTarget (kiro::outputLpfCutoffHz (raw.outputLpf, sampleRate));
        outputLpfOn.setTarget (lowPassOn ? 1.0f : 0.0f);
    }
}

void CompressorEngine::applySwitches (const RawParameterValues& raw) noexcept
{
    const auto bypassed = kiro::isToggleOn (raw.bypassOn);
    if (bypassed != rememberedBypass)
    {
        processGain.setTarget (bypassed ? 0.0f : 1.0f);
        rememberedBypass = bypassed;
    }

    const auto type = compressorTypeFromParameter (raw.mode);
    autoReleaseOn = kiro::isToggleOn (raw.autoRelease);
    blockRatesHeld = false; // the attack per sample follows the automatic release
    autoGainOn = kiro::isToggleOn (raw.autoGainOn);

    if (autoReleaseOn != rememberedAutoRelease)
    {
        modeCrossfade.start();
        envelopeStage.automaticRelease().clearStatistics();

        if (autoReleaseOn)
            envelopeStage.beginAutomaticRelease();

        rememberedAutoRelease = autoReleaseOn;
    }

    const auto limiterMode = limiterModeFromParameter (raw.safeMode);
    if (limiterMode != activeLimiterMode)
    {
        limiter.setMode (limiterMode);
        modeCrossfade.start();
        activeLimiterMode = limiterMode;
    }

    if (type != activeType)
    {
        designPerTypeFilters (type);
        modeCrossfade.start();
    }

    dualMonoSwitch.setParameter (kiro::isToggleOn (raw.dualMono));
}

void CompressorEngine::updateBlockRates (int numSamples) noexcept
{
    sidechainHpfHz.skip (numSamples);
    detector.updateFollowerTime (sampleRate, releaseMs.target());
    sidechainFilters.updateHighPass (sampleRate, sidechainHpfHz.current());
    detector.updateRmsTime (sampleRate, releaseMs.current());

    if (detail.isActiveAbove (detailActivityFloor))
        detailStage.updateReleaseCoefficient (releaseMs.target());

    attackPerSample = autoReleaseOn || peakBlend.isRamping();

    // Once nothing they follow ramps and the detector times stand still,
    // these updates would change nothing until a target moves.
    blockRatesHeld = ! (sidechainHpfHz.isRamping() || releaseMs.isRamping() || peakBlend.isRamping() || detail.isRamping())
                  && detector.timesSettledAt (releaseMs.target(), releaseMs.current());
}

void CompressorEngine::updateCharacterValues() noexcept
{
    characterInputs.remember ({ peakBlend.current(), drive.current(), transformerAmount.current(), drift.driveDriftL,
                                drift.driveDriftR });

    const auto attackMs = attackTimeMs (activeType, peakBlend.current());
    blockAttackCoefficient = attackCache.get (attackMs, [this] (float ms) { return expCoefficient (sampleRate, (double) ms); });

    const auto& scales = *activeScales;
    transformerStage.updateBlock (drive.current(), transformerAmount.current(), scales.transformerDepth);
}

//==============================================================================
juce::String CompressorEngine::getAutoGainDebugText() const
{
    const auto& values = autoGainDebug;
    const auto load = [] (const std::atomic<float>& value) { return value.load (std::memory_order_relaxed); };

    return juce::String ("AG dbg\n")
         + "gain L/R " + juce::String (load (values.gainL), 3) + " / " + juce::String (load (values.gainR), 3) + "\n"
         + "target L/R " + juce::String (load (values.targetL), 3) + " / " + juce::String (load (values.targetR), 3) + "\n"
         + "input comp L/R " + juce::String (load (values.compensationDbL), 2) + " / "
         + juce::String (load (values.compensationDbR), 2) + " dB\n"
         + "fast " + juce::String (values.fastCountdownSamples.load (std::memory_order_relaxed));
}
