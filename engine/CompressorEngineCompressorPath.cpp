#include "engine/CompressorEngine.h"

#include "engine/CompressorType.h"
#include "engine/EngineConstants.h"
#include "engine/VectorPath.h"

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
namespace
{
/** The drive's and the transformer's amounts at one sample. */
struct CharacterControls
{
    float driveAmount, transformerAmount;
};

/** The side-chain's controls at one sample. */
struct SidechainControls
{
    float peakBlend, highPassOn;
};

/** Controls read from their ramps sample by sample, in a block where one of them moves. */
struct MovingCharacter
{
    static constexpr bool steady = false;
    BlockRamp driveAmount, transformerAmount;

    CharacterControls at (int n) const noexcept { return { driveAmount[n], transformerAmount[n] }; }
};

struct MovingSidechain
{
    BlockRamp peakBlend, highPassOn;

    SidechainControls at (int n) const noexcept { return { peakBlend[n], highPassOn[n] }; }
};

/** Controls that hold still for the whole block: read once, kept in registers. */
template <typename Controls>
struct Held
{
    static constexpr bool steady = true;
    Controls values;

    Controls at (int) const noexcept { return values; }
};

/** The input gain of one channel, ahead of the filters: no memory, so the
    whole block at once. */
void applyInputGain (float* samples, int numSamples, const BlockRamp& gain) noexcept
{
    if (gain.ramp != nullptr)
    {
        for (int n = 0; n < numSamples; ++n)
            samples[n] *= gain.ramp[n];
    }
    else if (gain.value != 1.0f)
    {
        const auto value = gain.value;
        for (int n = 0; n < numSamples; ++n)
            samples[n] *= value;
    }
}

/** The audio path's stages for one block, their states in registers. */
struct AudioPathPass
{
    StereoBiquad peakFilter;
    DriveStage::StereoPass drive;
    Stereo inputDrift, transformerDrift;
    float transformerBlendScale, liftBlendScale;

    // In a steady block the transformer's and the drive's values are the block's.
    TransformerPreStage<Stereo> steadyTransformer;
    DriveStage::StereoPass::Lanes steadyDrive;

    // While the drive ramps the drive values follow it sample by sample.
    bool driveRampedAtStart;
    float driveDriftL, driveDriftR, driveBlendScale;
    DriveValues blockDriveValues;

    DriveValues driveValuesAt (float driveAmount) const noexcept
    {
        if (driveRampedAtStart)
            return DriveStage::valuesFor (driveAmount, driveDriftL, driveDriftR, driveBlendScale);

        return blockDriveValues;
    }

    float liftBlendAt (float driveAmount) const noexcept { return std::clamp (liftBlendScale * driveAmount, 0.0f, 1.0f); }
};

/** The side-chain filters and detectors for one block, their states in registers. */
struct SidechainPass
{
    SidechainFilters::StereoPass filters;
    LevelDetector::StereoPass detectors;
    Stereo drift;
    float* sidechainL;
    float* sidechainR;
    float* levelL;
    float* levelR;
    float* rmsL;
    float* rmsR;
    Stereo probe; // stays zero while every side-chain value is finite
};

/** The type's peak filter, transformer pre-stage and drive, each
    compiled in only where active. In a mono block outR points to a scratch
    lane, or to outL written second. The pass and the controls are copies,
    which the stores through outL and outR cannot reach: so they stay in
    registers. */
template <bool peakFilterOn, bool transformerOn, bool driveOn, typename Controls>
AudioPathPass runAudioPath (const float* inL, const float* inR, float* outL, float* outR, int numSamples,
                            const Controls controls, AudioPathPass pass) noexcept
{
    runVectorised<WideRounding::asBaseline> ([&]
    {
        for (int n = 0; n < numSamples; ++n)
        {
            const auto c = controls.at (n);
            const auto driving = driveOn && (Controls::steady || c.driveAmount > amountActivityFloor);
            auto v = Stereo::of (inL[n], inR[n]);

            if (driving)
                v = v * pass.inputDrift;

            if constexpr (peakFilterOn)
                v = pass.peakFilter.process (v);

            if constexpr (transformerOn && Controls::steady)
                v = pass.steadyTransformer.process (v);
            else if (transformerOn && c.transformerAmount > amountActivityFloor)
                v = transformerPreStage (v, pass.transformerDrift, c.driveAmount, pass.transformerBlendScale * c.transformerAmount);

            if constexpr (driveOn && Controls::steady)
                v = pass.drive.process (v, pass.steadyDrive);
            else if (driving)
                v = pass.drive.process (v, pass.driveValuesAt (c.driveAmount), pass.liftBlendAt (c.driveAmount));

            outR[n] = v.right();
            outL[n] = v.left();
        }
    });

    return pass;
}

template <typename Controls>
AudioPathPass runAudioPathFor (bool peakFilterOn, bool transformerOn, bool driveOn, const float* inL, const float* inR,
                               float* outL, float* outR, int numSamples, const Controls& controls,
                               const AudioPathPass& pass) noexcept
{
    using Loop = AudioPathPass (*) (const float*, const float*, float*, float*, int, Controls, AudioPathPass) noexcept;
    static constexpr Loop loops[] {
        runAudioPath<false, false, false, Controls>, runAudioPath<false, false, true, Controls>,
        runAudioPath<false, true, false, Controls>,  runAudioPath<false, true, true, Controls>,
        runAudioPath<true, false, false, Controls>,  runAudioPath<true, false, true, Controls>,
        runAudioPath<true, true, false, Controls>,   runAudioPath<true, true, true, Controls>,
    };
    const auto index = (peakFilterOn ? 4 : 0) + (transformerOn ? 2 : 0) + (driveOn ? 1 : 0);
    return loops[index](inL, inR, outL, outR, numSamples, controls, pass);
}

/** The side-chain filters, its drift and the detectors, from the audio path's output.
    As above, copies of the pass and the controls stay in registers. */
template <bool keepRms, bool followFast, typename Controls>
SidechainPass runSidechain (const float* inL, const float* inR, int numSamples, const Controls controls, SidechainPass pass) noexcept
{
    auto probe = pass.probe;

    runVectorised<WideRounding::asBaseline> ([&]
    {
        for (int n = 0; n < numSamples; ++n)
        {
            const auto c = controls.at (n);
            const auto d = pass.filters.process (Stereo::of (inL[n], inR[n]), c.highPassOn) * pass.drift;
            Stereo rms;
            const auto level = pass.detectors.process<followFast> (d, c.peakBlend, rms);
            probe = probe + d * 0.0f;

            pass.sidechainL[n] = d.left();
            pass.levelL[n] = level.left();
            pass.sidechainR[n] = d.right();
            pass.levelR[n] = level.right();

            if constexpr (keepRms)
            {
                pass.rmsL[n] = rms.left();
                pass.rmsR[n] = rms.right();
            }
        }
    });

    pass.probe = probe;
    return pass;
}

template <typename Controls>
SidechainPass runSidechainFor (bool keepRms, bool followFast, const float* inL, const float* inR, int numSamples,
                               const Controls& controls, const SidechainPass& pass) noexcept
{
    if (keepRms)
        return followFast ? runSidechain<true, true> (inL, inR, numSamples, controls, pass)
                          : runSidechain<true, false> (inL, inR, numSamples, controls, pass);

    return followFast ? runSidechain<false, true> (inL, inR, numSamples, controls, pass)
                      : runSidechain<false, false> (inL, inR, numSamples, controls, pass);
}
} // namespace

void CompressorEngine::runInputStages (float* left, float* right, int numSamples, const CompressorPathValues& values) noexcept
{
    // Both channels at once in two passes, each with few enough values to
    // keep them in registers. A mono block runs its one channel in both lanes
    // and writes back only the left states; the right lane's audio waits in
    // the side-chain's right scratch lane for the second pass.
    const auto stereo = values.stereo;
    auto* sidechainR = scratch[BlockScratch::sidechainR];
    const float* audioInR = stereo ? right : left;
    float* audioOutR = stereo ? right : sidechainR;

    applyInputGain (left, numSamples, values.inputGain);
    if (stereo)
        applyInputGain (right, numSamples, values.inputGain);

    const auto& scales = *values.scales;
    const auto steadyCharacter = values.driveAmount.ramp == nullptr && values.transformerAmount.ramp == nullptr;
    const auto steadySidechain = values.peakBlend.ramp == nullptr && values.sidechainHpfOn.ramp == nullptr;
    const Held<CharacterControls> heldCharacter { { values.driveAmount.value, values.transformerAmount.value } };
    const Held<SidechainControls> heldSidechain { { values.peakBlend.value, values.sidechainHpfOn.value } };
    const MovingCharacter movingCharacter { values.driveAmount, values.transformerAmount };
    const MovingSidechain movingSidechain { values.peakBlend, values.sidechainHpfOn };

    const auto steadyDrive = values.driveAmount.value;
    AudioPathPass audio { audioPathFilter.stereo(),
                          DriveStage::StereoPass (driveStage),
                          Stereo::of (drift.inputDriftL, drift.inputDriftR),
                          Stereo::of (drift.transformerDriftL, drift.transformerDriftR),
                          scales.transformerPreBlend,
                          scales.liftBlend,
                          { Stereo::of (drift.transformerDriftL, drift.transformerDriftR), steadyDrive,
                            scales.transformerPreBlend * values.transformerAmount.value },
                          DriveStage::StereoPass::Lanes::of (driveStage.getBlockValues(),
                                                             std::clamp (scales.liftBlend * steadyDrive, 0.0f, 1.0f)),
                          values.driveRampedAtStart,
                          drift.driveDriftL,
                          drift.driveDriftR,
                          scales.driveBlend,
                          driveStage.getBlockValues() };

    const auto peakFilterOn = ! audioPathFilter.isFlat();
    const auto isOn = [] (const BlockRamp& amount) { return amount.ramp != nullptr || amount.value > amountActivityFloor; };
    const auto transformerOn = isOn (values.transformerAmount);
    const auto driveOn = isOn (values.driveAmount);

    auto ran = steadyCharacter ? runAudioPathFor (peakFilterOn, transformerOn, driveOn, left, audioInR, left, audioOutR,
                                                  numSamples, heldCharacter, audio)
                               : runAudioPathFor (peakFilterOn, transformerOn, driveOn, left, audioInR, left, audioOutR,
                                                  numSamples, movingCharacter, audio);

    if (peakFilterOn)
        audioPathFilter.store (ran.peakFilter, stereo);
    ran.drive.finish (stereo);

    if (! values.sidechainBeforeEnvelope)
        return;

    SidechainPass sidechain { SidechainFilters::StereoPass (sidechainFilters),
                              LevelDetector::StereoPass (detector),
                              Stereo::of (drift.sidechainDriftL, drift.sidechainDriftR),
                              scratch[BlockScratch::sidechainL], sidechainR,
                              scratch[BlockScratch::levelL], scratch[BlockScratch::levelR],
                              scratch[BlockScratch::rmsL], scratch[BlockScratch::rmsR], Stereo::all (0.0f) };

    const auto keepRms = autoReleaseOn;
    auto done = steadySidechain
                  ? runSidechainFor (keepRms, values.followFast, left, audioOutR, numSamples, heldSidechain, sidechain)
                  : runSidechainFor (keepRms, values.followFast, left, audioOutR, numSamples, movingSidechain, sidechain);

    done.filters.finish (stereo);
    done.detectors.finish (stereo);
    nonFiniteProbe += done.probe.left() + (stereo ? done.probe.right() : 0.0f);
}

//==============================================================================
void CompressorEngine::runPostStages (float* left, float* right, int numSamples, const BlockFlags& flags,
                                      const CompressorPathValues& values) noexcept
{
    // The transformer's post-stage has no memory, so it runs over the whole
    // block before the tone banks do.
    const auto& amount = values.transformerAmount;

    if (amount.ramp == nullptr && ! flags.driveOrTransformerRamping)
    {
        if (amount.value > amountActivityFloor)
        {
            TransformerStage::postStage (left, numSamples, amount.value, transformerStage.getBlockValues());
            if (right != nullptr)
                TransformerStage::postStage (right, numSamples, amount.value, transformerStage.getBlockValues());
        }
    }
    else
    {
        const auto depthScale = values.scales->transformerDepth;

        for (int n = 0; n < numSamples; ++n)
        {
            const auto trafo = amount[n];

            if (trafo > amountActivityFloor)
            {
                const auto transformerValues = flags.driveOrTransformerRamping
                                                 ? TransformerStage::valuesFor (values.driveAmount[n], trafo, depthScale)
                                                 : transformerStage.getBlockValues();
                left[n] = TransformerStage::postStage (left[n], trafo, transformerValues);
                if (right != nullptr)
                    right[n] = TransformerStage::postStage (right[n], trafo, transformerValues);
            }
        }
    }

    toneBanks.process (left, right, numSamples);
}
