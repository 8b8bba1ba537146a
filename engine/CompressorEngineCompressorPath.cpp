#include "engine/CompressorEngine.h"

#include "engine/CompressorType.h"
#include "engine/EngineMath.h"
#include "engine/GainComputer.h"
#include "engine/ManualEnvelope.h"

#include <algorithm>

using namespace kiro::engine;

// Loop 1 runs as three passes over the block, each a short loop that keeps its
// states in registers: the input stages (and, for all types but the feedback
// one, the side-chain and detectors), the envelope and gain stages, which
// depend on the previous sample, and the stages after the gain. Every sample
// sees the same arithmetic in the same order as in one loop; the smoothers are
// stepped once per sample as before, their values kept for the later passes.

CompressorEngine::BlockStatistics CompressorEngine::runCompressorLoop (float* left, float* right, int numSamples,
                                                                      const BlockFlags& flags) noexcept
{
    CompressorPathValues values;
    values.stereo = right != nullptr;
    values.type = activeType;
    values.followFast = activeType == 3 && autoReleaseOn;
    values.driveRampedAtStart = drive.isRamping();
    values.sidechainBeforeEnvelope = activeType != feedbackCompressorType;
    values.scales = &characterScales (activeType);

    values.inputGain = BlockRamp::take (inputGain, scratch[BlockScratch::inputGain], numSamples);
    values.peakBlend = BlockRamp::take (peakBlend, scratch[BlockScratch::peakBlend], numSamples);
    values.transformerAmount = flags.transformerActive
                                 ? BlockRamp::take (transformerAmount, scratch[BlockScratch::transformerAmount], numSamples)
                                 : BlockRamp::steady (0.0f);
    // Once a drive ramp ends inside the block, the rest of the block uses
    // the reached value, not the one the block started with.
    values.driveAmount = flags.driveActive ? BlockRamp::take (drive, scratch[BlockScratch::driveAmount], numSamples)
                                           : BlockRamp::steady (0.0f);
    values.sidechainHpfOn = flags.sidechainHpfActive
                              ? BlockRamp::take (sidechainHpfOn, scratch[BlockScratch::sidechainHpfOn], numSamples)
                              : BlockRamp::steady (0.0f);

    values.thresholdDb = BlockRamp::take (thresholdDb, scratch[BlockScratch::thresholdDb], numSamples);
    values.hardBlend = BlockRamp::take (hardBlend, scratch[BlockScratch::hardBlend], numSamples);

    runInputStages (left, right, numSamples, values);
    const auto linkingSwitch = runEnvelopeStage (left, right, numSamples, values);
    const auto statistics = runGainStage (left, right, numSamples, flags, values, linkingSwitch);
    runPostStages (left, right, numSamples, flags, values);
    return statistics;
}

//==============================================================================
void CompressorEngine::runInputStages (float* left, float* right, int numSamples, const CompressorPathValues& values) noexcept
{
    // Both channels at once; a mono block runs its one channel in both lanes
    // and writes back only the left states.
    const auto stereo = values.stereo;
    const auto& scales = *values.scales;
    const auto keepRms = autoReleaseOn;
    const auto withSidechain = values.sidechainBeforeEnvelope;
    const auto audioPathFlat = audioPathFilter.isFlat();
    const auto inputDrift = Stereo::of (drift.inputDriftL, drift.inputDriftR);
    const auto transformerDrift = Stereo::of (drift.transformerDriftL, drift.transformerDriftR);
    const auto sidechainDrift = Stereo::of (drift.sidechainDriftL, drift.sidechainDriftR);
    auto* sidechainL = scratch[BlockScratch::sidechainL];
    auto* sidechainR = scratch[BlockScratch::sidechainR];
    auto* levelL = scratch[BlockScratch::levelL];
    auto* levelR = scratch[BlockScratch::levelR];
    auto* rmsL = scratch[BlockScratch::rmsL];
    auto* rmsR = scratch[BlockScratch::rmsR];

    auto audioPath = audioPathFilter.stereo();
    DriveStage::StereoPass driveFilters (driveStage);
    auto highPass = sidechainFilters.stereoHighPass();
    auto peak = sidechainFilters.stereoPeak();
    LevelDetector::StereoPass detectors (detector);
    auto probe = Stereo::all (0.0f);

    for (int n = 0; n < numSamples; ++n)
    {
        // Input
        const auto driveAmount = values.driveAmount[n];
        auto v = Stereo::of (left[n], stereo ? right[n] : left[n]) * values.inputGain[n];

        if (driveAmount > 1.0e-6f)
            v = v * inputDrift;

        // Audio-path peak filter, transformer pre-stage, drive
        if (! audioPathFlat)
            v = audioPath.process (v);

        const auto trafo = values.transformerAmount[n];

        if (trafo > 1.0e-6f)
            v = transformerPreStage (v, transformerDrift, driveAmount, scales.transformerPreBlend * trafo);

        if (driveAmount > 1.0e-6f)
        {
            const auto driveValues = values.driveRampedAtStart
                                       ? DriveStage::valuesFor (driveAmount, drift.driveDriftL, drift.driveDriftR, scales.driveBlend)
                                       : driveStage.getBlockValues();
            v = driveFilters.process (v, driveValues, std::clamp (scales.liftBlend * driveAmount, 0.0f, 1.0f));
        }

        left[n] = v.left();
        if (stereo)
            right[n] = v.right();

        if (! withSidechain)
            continue;

        // Side-chain and detectors
        const auto filtered = highPass.process (v);
        const auto d = peak.process (v + values.sidechainHpfOn[n] * (filtered - v)) * sidechainDrift;
        Stereo rms;
        const auto level = detectors.process (d, values.peakBlend[n], values.followFast, rms);
        probe = probe + d * 0.0f;

        sidechainL[n] = d.left();
        levelL[n] = level.left();
        sidechainR[n] = d.right();
        levelR[n] = level.right();

        if (keepRms)
        {
            rmsL[n] = rms.left();
            rmsR[n] = rms.right();
        }
    }

    if (! audioPathFlat)
        audioPathFilter.store (audioPath, stereo);

    driveFilters.finish (stereo);

    if (withSidechain)
    {
        sidechainFilters.store (highPass, peak, stereo);
        detectors.finish (stereo);
        nonFiniteProbe += probe.left() + (stereo ? probe.right() : 0.0f);
    }
}

//==============================================================================
CompressorEngine::LinkingSwitch CompressorEngine::runEnvelopeStage (const float* left, const float* right, int numSamples,
                                                                   const CompressorPathValues& values) noexcept
{
    const auto stereo = values.stereo;
    const auto type = values.type;
    const auto typeOffsetDb = typeThresholdOffsetDb (type);
    const auto fs = sampleRate;
    const auto sampleAttack = [this, fs] (float ms)
    {
        return sampleAttackCache.get (ms, [fs] (float timeMs) { return expCoefficient (fs, (double) timeMs); });
    };
    const auto* sidechainL = scratch[BlockScratch::sidechainL];
    const auto* sidechainR = scratch[BlockScratch::sidechainR];
    auto* levelsL = scratch[BlockScratch::levelL];
    auto* levelsR = scratch[BlockScratch::levelR];
    const auto* rmsL = scratch[BlockScratch::rmsL];
    const auto* rmsR = scratch[BlockScratch::rmsR];
    auto* envelopesL = scratch[BlockScratch::envelopeL];
    auto* envelopesR = scratch[BlockScratch::envelopeR];
    auto* levelsDbL = scratch[BlockScratch::levelDbL];
    auto* levelsDbR = scratch[BlockScratch::levelDbR];
    LinkingSwitch linkingSwitch;

    // The feedback type's side-chain, both channels at once; a mono block
    // writes back only the left states.
    const auto feedback = ! values.sidechainBeforeEnvelope;
    const auto sidechainDrift = Stereo::of (drift.sidechainDriftL, drift.sidechainDriftR);
    auto highPass = sidechainFilters.stereoHighPass();
    auto peak = sidechainFilters.stereoPeak();
    LevelDetector::StereoPass detectors (detector);
    auto levelDb = gainComputerLevelDb (Stereo::of (envelopes.envelope[0], envelopes.envelope[1]));
    auto probe = Stereo::all (0.0f);

    for (int n = 0; n < numSamples; ++n)
    {
        // Next values
        const auto thr = values.thresholdDb[n] + drift.thresholdOffsetDb + typeOffsetDb;
        const auto releaseTargetMs = releaseMs.next();
        const auto pb = values.peakBlend[n];

        // Smoothed release time
        smoothedReleaseMs = onePole (smoothedReleaseMs, releaseTargetMs, releaseSmoothing);
        const auto releaseTimeMs = smoothedReleaseMs * drift.releaseDrift;

        // Linking switch, at a sample boundary
        if (dualMonoSwitch.step())
        {
            linkingSwitch = { n, dualMonoSwitch.getPendingTarget() };
            switchLinking (stereo);
        }

        const auto linked = stereo && ! dualMonoSwitch.isDualMono();

        // Side-chain and detectors
        float dL, dR, levelL, levelR, rmsNowL, rmsNowR;

        if (values.sidechainBeforeEnvelope)
        {
            dL = sidechainL[n];
            levelL = levelsL[n];
            dR = stereo ? sidechainR[n] : dL;
            levelR = stereo ? levelsR[n] : levelL;
            rmsNowL = autoReleaseOn ? rmsL[n] : 0.0f;
            rmsNowR = autoReleaseOn ? (stereo ? rmsR[n] : rmsNowL) : 0.0f;
        }
        else
        {
            // Feedback: the side-chain hears the gain of the previous sample.
            const auto gain = gainComputerResult (levelDb, Stereo::all (thr), Stereo::all (values.hardBlend[n]), type).gain;
            const auto s = Stereo::of (left[n], stereo ? right[n] : left[n]) * gain;
            const auto filtered = highPass.process (s);
            const auto d = peak.process (s + values.sidechainHpfOn[n] * (filtered - s)) * sidechainDrift;
            Stereo rms;
            const auto level = detectors.process (d, pb, values.followFast, rms);
            probe = probe + d * 0.0f;

            dL = d.left();
            levelL = level.left();
            rmsNowL = rms.left();
            dR = stereo ? d.right() : dL;
            levelR = stereo ? level.right() : levelL;
            rmsNowR = stereo ? rms.right() : rmsNowL;
            levelsL[n] = levelL;
            levelsR[n] = levelR;
        }

        // Envelope, by the automatic or the manual release
        auto& envL = envelopes.envelope[0];
        auto& envR = envelopes.envelope[1];

        if (autoReleaseOn)
        {
            const AutoRelease::Input input { levelL, levelR, dL, dR, rmsNowL, rmsNowR, releaseTimeMs };
            autoRelease.process (envelopes, input, linked ? AutoRelease::Linking::linked
                                                   : (stereo ? AutoRelease::Linking::dualMono : AutoRelease::Linking::mono));
        }
        else if (linked)
        {
            const auto attack = attackPerSample ? sampleAttack (attackTimeMs (type, pb)) : blockAttackCoefficient;
            const auto level = std::max (levelL, levelR);

            if (level > envL)
                envL = manualAttackStep (envL, level, attack);
            else
                envL = manualReleaseStep (envL, level, manualRelease.nearThreshold (envL, thr, releaseTimeMs));

            envR = envL;
        }
        else
        {
            const auto attack = attackPerSample ? sampleAttack (attackTimeMs (type, pb)) : blockAttackCoefficient;
            const auto stepChannel = [&] (float& env, float level, ReleaseStages& stages, bool shortenNearThreshold)
            {
                if (level > env)
                {
                    env = manualAttackStep (env, level, attack);
                    stages.setIdle();
                    return;
                }

                const auto coefficient = shortenNearThreshold ? manualRelease.nearThreshold (env, thr, releaseTimeMs)
                                                              : manualRelease.forTime (std::clamp (releaseTimeMs, 10.0f, 1500.0f));
                env = manualReleaseStep (env, level, coefficient);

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

        // Floor
        envL = std::max (envL, 1.0e-9f);
        envR = std::max (envR, 1.0e-9f);
        envelopesL[n] = envL;
        envelopesR[n] = envR;

        if (feedback)
        {
            // The gain stage takes these levels too.
            levelDb = gainComputerLevelDb (Stereo::of (envL, envR));
            levelsDbL[n] = levelDb.left();
            levelsDbR[n] = levelDb.right();
        }
    }

    if (feedback)
    {
        sidechainFilters.store (highPass, peak, stereo);
        detectors.finish (stereo);
        nonFiniteProbe += probe.left() + (stereo ? probe.right() : 0.0f);
    }

    return linkingSwitch;
}

//==============================================================================
CompressorEngine::BlockStatistics CompressorEngine::runGainStage (float* left, float* right, int numSamples,
                                                                 const BlockFlags& flags, const CompressorPathValues& values,
                                                                 const LinkingSwitch& linkingSwitch) noexcept
{
    // Nothing here feeds the next sample but the detail slew, so the gain
    // computer of successive samples overlaps.
    BlockStatistics statistics;
    const auto stereo = values.stereo;
    const auto type = values.type;
    const auto typeOffsetDb = typeThresholdOffsetDb (type);
    const auto* levelsL = scratch[BlockScratch::levelL];
    const auto* levelsR = scratch[BlockScratch::levelR];
    const auto* envelopesL = scratch[BlockScratch::envelopeL];
    const auto* envelopesR = scratch[BlockScratch::envelopeR];
    auto* thresholdsDb = scratch[BlockScratch::thresholdNowDb];
    auto* gainsL = scratch[BlockScratch::gainL];
    auto* gainsR = scratch[BlockScratch::gainR];
    auto* changesDbL = scratch[BlockScratch::changeDbL];
    auto* changesDbR = scratch[BlockScratch::changeDbR];

    for (int n = 0; n < numSamples; ++n)
        thresholdsDb[n] = values.thresholdDb[n] + drift.thresholdOffsetDb + typeOffsetDb;

    // The gain computer first, four samples at a time: no sample depends on
    // another. The right channel's only where the envelopes differ somewhere.
    auto separateRight = false;
    for (int n = 0; stereo && n < numSamples && ! separateRight; ++n)
        separateRight = envelopesR[n] != envelopesL[n];

    runGainComputer (scratch[BlockScratch::envelopeL], scratch[BlockScratch::levelDbL], gainsL, changesDbL, numSamples, values);
    if (separateRight)
        runGainComputer (scratch[BlockScratch::envelopeR], scratch[BlockScratch::levelDbR], gainsR, changesDbR, numSamples, values);

    // The linking as it was before a switch in this block.
    auto linked = stereo && (linkingSwitch.sample >= 0 ? linkingSwitch.toDualMono : ! dualMonoSwitch.isDualMono());
    autoRelease.beginBlock();

    for (int n = 0; n < numSamples; ++n)
    {
        const auto thr = thresholdsDb[n];

        if (n == linkingSwitch.sample)
        {
            // What the switch did to the detail state and the statistics, at the same sample.
            linked = stereo && ! linkingSwitch.toDualMono;
            if (stereo)
                detailStage.carryOverLinking (linkingSwitch.toDualMono);
            autoRelease.beginBlock();
        }

        const float envelopeNow[2] { envelopesL[n], envelopesR[n] };

        // The gain reduction in dB is the computer's own change: the same
        // value as the dB of the gain, without converting back.
        const auto shared = ! stereo || envelopeNow[1] == envelopeNow[0];
        const GainComputerResult resultL { gainsL[n], changesDbL[n] };
        const auto resultR = shared ? resultL : GainComputerResult { gainsR[n], changesDbR[n] };
        const auto reductionDbL = resultL.changeDb;
        const auto reductionDbR = resultR.changeDb;

        // Detail gains (1 while detail is inactive)
        if (flags.detailActive)
        {
            const float reductionsDb[2] { reductionDbL, reductionDbR };
            detailStage.process (detail.next(), thr, envelopeNow, reductionsDb, shared,
                                 linked ? DetailLinking::linked : (stereo ? DetailLinking::dualMono : DetailLinking::mono));
        }

        // Gain stage
        left[n] = left[n] * resultL.gain * detailStage.getGain (0) * drift.outputDrift;
        if (stereo)
            right[n] = right[n] * resultR.gain * detailStage.getGain (1) * drift.outputDrift;

        // Statistics
        statistics.minGainReductionDbL = std::min (statistics.minGainReductionDbL, reductionDbL);
        statistics.minGainReductionDbR = std::min (statistics.minGainReductionDbR, reductionDbR);
        statistics.reductionSumL += std::max (-reductionDbL, 0.0f);
        statistics.reductionSumR += std::max (-reductionDbR, 0.0f);
        statistics.reductionSumMax += std::max (std::max (-reductionDbL, -reductionDbR), 0.0f);

        if (autoReleaseOn)
        {
            const auto levelL = levelsL[n];
            autoRelease.accumulate (levelL, stereo ? levelsR[n] : levelL, reductionDbL, reductionDbR);
        }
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

//==============================================================================
void CompressorEngine::runGainComputer (float* channelEnvelopes, float* levelsDb, float* gains, float* changesDb, int numSamples,
                                        const CompressorPathValues& values) noexcept
{
    // The lanes past the block's end repeat its last sample.
    const auto padded = (numSamples + 3) & ~3;
    auto* thresholdsDb = scratch[BlockScratch::thresholdNowDb];
    auto* hardBlends = scratch[BlockScratch::hardBlendNow];
    const auto levelsKnown = ! values.sidechainBeforeEnvelope; // the envelope stage had them for the feedback

    for (int n = 0; n < numSamples; ++n)
        hardBlends[n] = values.hardBlend[n];

    for (int n = numSamples; n < padded; ++n)
    {
        thresholdsDb[n] = thresholdsDb[numSamples - 1];
        hardBlends[n] = hardBlends[numSamples - 1];
        channelEnvelopes[n] = channelEnvelopes[numSamples - 1];
        levelsDb[n] = levelsDb[numSamples - 1];
    }

    for (int n = 0; n < padded; n += 4)
    {
        const auto levelDb = levelsKnown ? FloatLanes::load (levelsDb + n) : gainComputerLevelDb (FloatLanes::load (channelEnvelopes + n));
        const auto result = gainComputerResult (levelDb, FloatLanes::load (thresholdsDb + n), FloatLanes::load (hardBlends + n),
                                                values.type);
        result.gain.store (gains + n);
        result.changeDb.store (changesDb + n);
    }
}

//==============================================================================
void CompressorEngine::runPostStages (float* left, float* right, int numSamples, const BlockFlags& flags,
                                      const CompressorPathValues& values) noexcept
{
    const auto stereo = values.stereo;
    const auto depthScale = values.scales->transformerDepth;
    ToneBanks::StereoPass tone (toneBanks);

    for (int n = 0; n < numSamples; ++n)
    {
        auto y = Stereo::of (left[n], stereo ? right[n] : left[n]);

        // Transformer post-stage, tone banks
        const auto trafo = values.transformerAmount[n];

        if (trafo > 1.0e-6f)
        {
            const auto transformerValues = flags.driveOrTransformerRamping
                                             ? TransformerStage::valuesFor (values.driveAmount[n], trafo, depthScale)
                                             : transformerStage.getBlockValues();
            y = TransformerStage::postStage (y, trafo, transformerValues);
        }

        y = tone.process (y, toneBanks.nextStep());
        left[n] = y.left();
        if (stereo)
            right[n] = y.right();
    }

    tone.finish (stereo);
}

//==============================================================================
void CompressorEngine::switchLinking (bool stereo) noexcept
{
    const auto toDualMono = dualMonoSwitch.getPendingTarget();
    const auto holdCap = nearestInt (0.05 * sampleRate);

    for (auto& stages : envelopes.stages)
        stages.holdCounter = std::min (stages.holdCounter, holdCap);

    auto& env = envelopes.envelope;

    if (! toDualMono)
        env[0] = env[1] = stereo ? std::max (env[0], env[1]) : env[0];

    // The detail state carries over in the gain stage, at the same sample.

    envelopes.linkedEnvelope = autoRelease.restartDetectors (env[0], env[1], stereo);

    dualMonoSwitch.commit();
}
