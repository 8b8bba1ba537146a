#include "engine/CompressorEngine.h"

#include "engine/CompressorType.h"
#include "engine/EngineConstants.h"

#include <algorithm>

using namespace kiro::engine;

// The compressor path runs as four passes over the block, each a short loop
// that keeps its states in registers: the input stages (and, for all types but
// the feedback one, the side-chain and detectors) for both channels at once;
// the envelopes, whose chain from sample to sample is all that must run one
// sample at a time; the gain computer (four samples at a time), detail,
// statistics and the gain; and the stages after the gain. Each smoother is
// stepped once per sample and its values kept for the later passes.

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
    SidechainFilters::StereoPass sidechain (sidechainFilters);
    LevelDetector::StereoPass detectors (detector);
    auto probe = Stereo::all (0.0f);

    for (int n = 0; n < numSamples; ++n)
    {
        // Input
        const auto driveAmount = values.driveAmount[n];
        auto v = Stereo::of (left[n], stereo ? right[n] : left[n]) * values.inputGain[n];

        if (driveAmount > amountActivityFloor)
            v = v * inputDrift;

        // Audio-path peak filter, transformer pre-stage, drive
        if (! audioPathFlat)
            v = audioPath.process (v);

        const auto trafo = values.transformerAmount[n];
        if (trafo > amountActivityFloor)
            v = transformerPreStage (v, transformerDrift, driveAmount, scales.transformerPreBlend * trafo);

        if (driveAmount > amountActivityFloor)
            v = driveFilters.process (v, driveValuesAt (driveAmount, values), std::clamp (scales.liftBlend * driveAmount, 0.0f, 1.0f));

        left[n] = v.left();
        if (stereo)
            right[n] = v.right();

        if (! withSidechain)
            continue;

        // Side-chain and detectors
        const auto d = sidechain.process (v, values.sidechainHpfOn[n]) * sidechainDrift;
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
        sidechain.finish (stereo);
        detectors.finish (stereo);
        nonFiniteProbe += probe.left() + (stereo ? probe.right() : 0.0f);
    }
}

DriveValues CompressorEngine::driveValuesAt (float driveAmount, const CompressorPathValues& values) const noexcept
{
    // While the drive ramps, per sample; otherwise the block's.
    if (values.driveRampedAtStart)
        return DriveStage::valuesFor (driveAmount, drift.driveDriftL, drift.driveDriftR, values.scales->driveBlend);

    return driveStage.getBlockValues();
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

        if (trafo > amountActivityFloor)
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

