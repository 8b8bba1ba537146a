#include "engine/CompressorEngine.h"

#include "engine/CharacterScales.h"
#include "engine/CompressorType.h"
#include "engine/EngineMath.h"
#include "engine/GainComputer.h"
#include "engine/ManualEnvelope.h"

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
        detailStage.resetState();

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
CompressorEngine::BlockStatistics CompressorEngine::runCompressorLoop (float* left, float* right, int numSamples,
                                                                      const BlockFlags& flags) noexcept
{
    BlockStatistics statistics;
    const auto stereo = right != nullptr;
    const auto type = activeType;
    const auto typeOffsetDb = typeThresholdOffsetDb (type);
    const auto followFast = type == 3 && autoReleaseOn;
    const auto& scales = characterScales (type);
    const auto driveRampedAtStart = drive.isRamping();
    const auto fs = sampleRate;
    autoRelease.beginBlock();

    for (int n = 0; n < numSamples; ++n)
    {
        // 1. Next values
        const auto inGain = inputGain.next();
        const auto thr = thresholdDb.next() + drift.thresholdOffsetDb + typeOffsetDb;
        const auto releaseTargetMs = releaseMs.next();
        const auto pb = peakBlend.nextIfRamping();
        const auto hb = hardBlend.nextIfRamping();
        const auto trafo = flags.transformerActive ? transformerAmount.nextIfRamping() : 0.0f;
        // Once a drive ramp ends inside the block, the rest of the block uses
        // the reached value, not the one the block started with.
        const auto driveAmount = flags.driveActive ? drive.nextIfRamping() : 0.0f;
        const auto scHpfOn = flags.sidechainHpfActive ? sidechainHpfOn.next() : 0.0f;

        // 2. Smoothed release time
        smoothedReleaseMs = onePole (smoothedReleaseMs, releaseTargetMs, releaseSmoothing);
        const auto releaseTimeMs = smoothedReleaseMs * drift.releaseDrift;

        // 3. Linking switch, at a sample boundary
        if (dualMonoSwitch.step())
            switchLinking (stereo);

        const auto linked = stereo && ! dualMonoSwitch.isDualMono();

        // 4. Input
        auto vL = inGain * left[n];
        auto vR = stereo ? inGain * right[n] : vL;

        if (driveAmount > 1.0e-6f)
        {
            vL *= drift.inputDriftL;
            vR *= drift.inputDriftR;
        }

        // 5. Audio-path peak filter, transformer pre-stage, drive
        vL = audioPathFilter.process (0, vL);
        if (stereo)
            vR = audioPathFilter.process (1, vR);

        if (trafo > 1.0e-6f)
        {
            const auto blend = scales.transformerPreBlend * trafo;
            vL = transformerPreStage (vL, drift.transformerDriftL, driveAmount, blend);
            if (stereo)
                vR = transformerPreStage (vR, drift.transformerDriftR, driveAmount, blend);
        }

        if (driveAmount > 1.0e-6f)
        {
            const auto values = driveRampedAtStart
                                  ? DriveStage::valuesFor (driveAmount, drift.driveDriftL, drift.driveDriftR, scales.driveBlend)
                                  : driveStage.getBlockValues();
            const auto liftBlend = std::clamp (scales.liftBlend * driveAmount, 0.0f, 1.0f);
            vL = driveStage.process (0, vL, values, liftBlend);
            if (stereo)
                vR = driveStage.process (1, vR, values, liftBlend);
        }

        if (! stereo)
            vR = vL;

        // 6. Side-chain and detectors
        auto sL = vL;
        auto sR = vR;

        if (type == feedbackCompressorType)
        {
            const auto gL = gainFor (envelopes.envelope[0], thr, type, hb);
            sL *= gL;
            sR *= stereo ? gainFor (envelopes.envelope[1], thr, type, hb) : gL;
        }

        const auto dL = sidechainFilters.process (0, sL, scHpfOn) * drift.sidechainDriftL;
        const auto levelL = detector.process (0, dL, pb, followFast);
        auto levelR = levelL;
        auto dR = dL;
        nonFiniteProbe += dL * 0.0f;

        if (stereo)
        {
            dR = sidechainFilters.process (1, sR, scHpfOn) * drift.sidechainDriftR;
            levelR = detector.process (1, dR, pb, followFast);
            nonFiniteProbe += dR * 0.0f;
        }

        // Envelope, by the automatic or the manual release
        auto& envL = envelopes.envelope[0];
        auto& envR = envelopes.envelope[1];

        if (autoReleaseOn)
        {
            const AutoRelease::Input input { levelL, levelR, dL, dR, detector.getRms (0),
                                             detector.getRms (stereo ? 1 : 0), releaseTimeMs };
            autoRelease.process (envelopes, input, linked ? AutoRelease::Linking::linked
                                                   : (stereo ? AutoRelease::Linking::dualMono : AutoRelease::Linking::mono));
        }
        else if (linked)
        {
            const auto attack = attackPerSample ? expCoefficient (fs, attackTimeMs (type, pb)) : blockAttackCoefficient;
            const auto level = std::max (levelL, levelR);

            if (level > envL)
                envL = manualAttackStep (envL, level, attack);
            else
                envL = manualReleaseStep (envL, level, exp60Coefficient (fs, nearThresholdReleaseMs (envL, thr, releaseTimeMs)));

            envR = envL;
        }
        else
        {
            const auto attack = attackPerSample ? expCoefficient (fs, attackTimeMs (type, pb)) : blockAttackCoefficient;
            const auto stepChannel = [&] (float& env, float level, ReleaseStages& stages, bool shortenNearThreshold)
            {
                if (level > env)
                {
                    env = manualAttackStep (env, level, attack);
                    stages.setIdle();
                    return;
                }

                const auto releaseMsNow = shortenNearThreshold ? nearThresholdReleaseMs (env, thr, releaseTimeMs)
                                                               : std::clamp (releaseTimeMs, 10.0f, 1500.0f);
                env = manualReleaseStep (env, level, exp60Coefficient (fs, releaseMsNow));

                if (stages.stage == 0)
                    stages.start (fs, releaseTimeMs, 0.3f, 0.2f);

                stages.advance();
            };

            stepChannel (envL, levelL, envelopes.stages[0], true);

            if (stereo)
                stepChannel (envR, levelR, envelopes.stages[1], false);
            else
                envR = envL;
        }

        // Floor, gain computer, gain reduction
        envL = std::max (envL, 1.0e-9f);
        envR = std::max (envR, 1.0e-9f);

        const auto gainL = gainFor (envL, thr, type, hb);
        const auto shared = ! stereo || envR == envL;
        const auto gainR = shared ? gainL : gainFor (envR, thr, type, hb);
        const auto reductionDbL = fastGainToDb (std::max (gainL, 1.0e-20f));
        const auto reductionDbR = shared ? reductionDbL : fastGainToDb (std::max (gainR, 1.0e-20f));

        // 7. Detail gains (1 while detail is inactive)
        if (flags.detailActive)
        {
            const float reductionsDb[2] { reductionDbL, reductionDbR };
            detailStage.process (detail.next(), thr, envelopes.envelope, reductionsDb, shared,
                                 linked ? DetailLinking::linked : (stereo ? DetailLinking::dualMono : DetailLinking::mono));
        }

        // 8. Gain stage
        auto yL = vL * gainL * detailStage.getGain (0) * drift.outputDrift;
        auto yR = vR * gainR * detailStage.getGain (1) * drift.outputDrift;

        // 9. Transformer post-stage, tone banks
        if (trafo > 1.0e-6f)
        {
            const auto values = flags.driveOrTransformerRamping
                                  ? TransformerStage::valuesFor (driveAmount, trafo, scales.transformerDepth)
                                  : transformerStage.getBlockValues();
            yL = TransformerStage::postStage (yL, trafo, values);
            if (stereo)
                yR = TransformerStage::postStage (yR, trafo, values);
        }

        const auto toneStep = toneBanks.nextStep();
        yL = toneBanks.process (0, yL, toneStep);
        if (stereo)
            yR = toneBanks.process (1, yR, toneStep);

        // 10. Write
        left[n] = yL;
        if (stereo)
            right[n] = yR;

        // 11. Statistics
        statistics.minGainReductionDbL = std::min (statistics.minGainReductionDbL, reductionDbL);
        statistics.minGainReductionDbR = std::min (statistics.minGainReductionDbR, reductionDbR);
        statistics.reductionSumL += std::max (-reductionDbL, 0.0f);
        statistics.reductionSumR += std::max (-reductionDbR, 0.0f);
        statistics.reductionSumMax += std::max (std::max (-reductionDbL, -reductionDbR), 0.0f);

        if (autoReleaseOn)
            autoRelease.accumulate (levelL, levelR, reductionDbL, reductionDbR);
    }

    autoRelease.endBlock (autoReleaseOn);

    if (! stereo)
    {
        statistics.minGainReductionDbR = statistics.minGainReductionDbL;
        statistics.reductionSumR = statistics.reductionSumL;
        statistics.reductionSumMax = statistics.reductionSumL;
    }

    return statistics;
}

void CompressorEngine::switchLinking (bool stereo) noexcept
{
    const auto toDualMono = dualMonoSwitch.getPendingTarget();
    const auto holdCap = nearestInt (0.05 * sampleRate);

    for (auto& stages : envelopes.stages)
        stages.holdCounter = std::min (stages.holdCounter, holdCap);

    auto& env = envelopes.envelope;

    if (! toDualMono)
        env[0] = env[1] = stereo ? std::max (env[0], env[1]) : env[0];

    if (stereo)
        detailStage.carryOverLinking (toDualMono);

    envelopes.linkedEnvelope = autoRelease.restartDetectors (env[0], env[1], stereo);

    dualMonoSwitch.commit();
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

    for (int n = 0; n < numSamples; ++n)
    {
        const auto mixAmount = mix.next();
        const auto bypassGain = processGain.next();
        const auto wetShare = modeCrossfade.next() * mixAmount;

        if (colourOn)
        {
            left[n] = colourStage.processLeft (left[n]);
            if (stereo)
                right[n] = colourStage.processRight (right[n]);
        }

        const auto highPassOn = outputHpfOn.next();
        const auto lowPassOn = outputLpfOn.next();

        if (sweeping)
            outputFilters.sweep (outputHpfHz.nextIfRamping(), outputLpfHz.nextIfRamping(), n == numSamples - 1);

        const auto gain = outputGainRamps ? outputGainRamp[(size_t) n] : blockOutputGain;
        const auto limiterStep = limiter.nextStep();

        const auto outputSample = [&] (int channel, float wet, float dry)
        {
            const auto filtered = outputFilters.process (channel, wet, highPassOn, lowPassOn);
            const auto mixed = (dry + wetShare * (filtered - dry)) * gain;
            const auto limited = limiter.process (channel, mixed, limiterStep);
            nonFiniteProbe += limited * 0.0f;
            // Exactly dry once bypassed, whatever the wet path holds.
            return bypassGain == 0.0f ? dry : dry + bypassGain * (limited - dry);
        };

        const auto outL = outputSample (0, left[n], dryL[n]);
        left[n] = outL;
        peaks[0] = std::max (peaks[0], std::abs (outL));

        if (stereo)
        {
            const auto outR = outputSample (1, right[n], dryR[n]);
            right[n] = outR;
            peaks[1] = std::max (peaks[1], std::abs (outR));
        }
    }
}

//==============================================================================
void CompressorEngine::recoverFromNonFiniteState (float* left, float* right, int numSamples) noexcept
{
    // Host input is sanitised, but extreme finite input can still overflow a
    // state. The probe (x * 0 is NaN only for Inf and NaN) has seen the
    // side-chain and the wet output of every sample; then the states restart
    // and the block's non-finite samples become silence.
    if (nonFiniteProbe == 0.0f && envelopes.isFinite() && detector.isFinite() && limiter.isFinite()
        && autoRelease.isFinite() && detailStage.isFinite())
        return;

    for (auto* channel : { left, right })
        if (channel != nullptr)
            for (int n = 0; n < numSamples; ++n)
                if (! std::isfinite (channel[n]))
                    channel[n] = 0.0f;

    sidechainFilters.clear();
    outputFilters.reset (outputHpfHz.current(), outputLpfHz.current());
    detector.clear();
    envelopes.prepare();
    autoRelease.clear();
    limiter.clearGains();
    audioPathFilter.clear();
    driveStage.clear();
    detailStage.resetState();
    toneBanks.clear();
}
