#include "engine/CompressorEngine.h"

#include "engine/CompressorType.h"
#include "engine/EngineConstants.h"
#include "engine/VectorPath.h"

#include <algorithm>

using namespace kiro::engine;

// The input stages: the audio path (the type's peak filter, transformer
// pre-stage, drive) and, for all types but the feedback one, the side-chain
// filters and detectors. Where the controls hold still they run in one loop,
// each step a sample or two behind the one before it, so that the steps'
// chains overlap; otherwise as two passes.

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

    /** One frame through the type's peak filter, transformer pre-stage and
        drive, each compiled in only where active. */
    template <bool peakFilterOn, bool transformerOn, bool driveOn, bool steady>
    Stereo process (Stereo v, CharacterControls c) noexcept
    {
        const auto driving = driveOn && (steady || c.driveAmount > amountActivityFloor);
        const auto fronted = front<peakFilterOn> (v, driving);
        return driveStep<driveOn, steady> (transformerStep<transformerOn, steady> (fronted, c), c, driving);
    }

    /** The drive's input drift and the peak filter. */
    template <bool peakFilterOn>
    Stereo front (Stereo v, bool driving) noexcept
    {
        if (driving)
            v = v * inputDrift;

        if constexpr (peakFilterOn)
            v = peakFilter.process (v);

        return v;
    }

    /** The transformer pre-stage. */
    template <bool transformerOn, bool steady>
    Stereo transformerStep (Stereo v, CharacterControls c) const noexcept
    {
        if constexpr (transformerOn && steady)
            return steadyTransformer.process (v);
        else if (transformerOn && c.transformerAmount > amountActivityFloor)
            return transformerPreStage (v, transformerDrift, c.driveAmount, transformerBlendScale * c.transformerAmount);

        return v;
    }

    /** The drive, with its 60 Hz lift. */
    template <bool driveOn, bool steady>
    Stereo driveStep (Stereo v, CharacterControls c, bool driving) noexcept
    {
        if constexpr (driveOn && steady)
            return drive.process (v, steadyDrive);
        else if (driving)
            return drive.process (v, driveValuesAt (c.driveAmount), liftBlendAt (c.driveAmount));

        return v;
    }
};

/** Where the side-chain pass keeps its values for the envelope pass. */
struct SidechainLanes
{
    float* sidechainL;
    float* sidechainR;
    float* levelL;
    float* levelR;
    float* rmsL;
    float* rmsR;
};

/** The side-chain filters and detectors for one block, their states in registers. */
struct SidechainPass
{
    SidechainFilters::StatesPass filters; // both set-ups copy the states only
    LevelDetector::InPlacePass detectors;
    Stereo drift;
    SidechainLanes out;
    Stereo probe; // stays zero while every side-chain value is finite

    /** Frame n of the audio path's output through the filters, the drift and
        the detectors, into the side-chain's lanes. */
    template <bool followFast>
    void process (int n, Stereo audio, SidechainControls c, bool keepRms) noexcept
    {
        detect<followFast> (n, filter (audio, c), c, keepRms);
    }

    /** The filters and the drift of one frame. */
    Stereo filter (Stereo audio, SidechainControls c) noexcept { return filters.process (audio, c.highPassOn) * drift; }

    /** The detectors of filtered frame n; keeps it and its levels. */
    template <bool followFast>
    void detect (int n, Stereo d, SidechainControls c, bool keepRms) noexcept
    {
        Stereo rms;
        const auto level = detectors.process<followFast> (d, c.peakBlend, rms);
        probe = probe + d * 0.0f;

        out.sidechainL[n] = d.left();
        out.levelL[n] = level.left();
        out.sidechainR[n] = d.right();
        out.levelR[n] = level.right();

        if (keepRms)
        {
            out.rmsL[n] = rms.left();
            out.rmsR[n] = rms.right();
        }
    }
};

/** Which of the audio path's stages a block runs. */
struct AudioPathStages
{
    bool peakFilterOn, transformerOn, driveOn;

    int index() const noexcept { return (peakFilterOn ? 4 : 0) + (transformerOn ? 2 : 0) + (driveOn ? 1 : 0); }
};

/** A block's lanes: the audio path reads in and writes out, the side-chain
    reads out. In a mono block outR points to a scratch lane, or to outL
    written second. */
struct InputLanes
{
    const float* inL;
    const float* inR;
    float* outL;
    float* outR;
    int numSamples;
};

/** Both passes of a block. */
struct InputPasses
{
    AudioPathPass audio;
    SidechainPass sidechain;
};
} // namespace

/** What a block's passes are built from and where their states go back: the
    engine's stages and the block's values, two pointers that the loops take
    in registers and reach everything through. Each loop builds and writes
    back its passes inside its own function: built outside, they would be
    copied in and out. */
struct CompressorEngine::InputStages
{
    CompressorEngine& engine;
    const CompressorPathValues& values;

    /** A mono block runs its one channel in both lanes and writes back only
        the left states; the right lane's audio goes to the side-chain's right
        scratch lane. */
    InputLanes lanesOf (float* left, float* right, int numSamples) const noexcept
    {
        const auto stereo = values.stereo;
        return { left, stereo ? right : left, left, stereo ? right : engine.scratch[BlockScratch::sidechainR], numSamples };
    }

    CharacterControls heldCharacter() const noexcept { return { values.driveAmount.value, values.transformerAmount.value }; }
    SidechainControls heldSidechain() const noexcept { return { values.peakBlend.value, values.sidechainHpfOn.value }; }
    bool keepRms() const noexcept { return engine.autoReleaseOn; }

    InputPasses make() const noexcept { return { makeAudioPath(), makeSidechain() }; }

    AudioPathPass makeAudioPath() const noexcept
    {
        const auto& drift = engine.drift;
        const auto& scales = *values.scales;
        const auto& blockDriveValues = engine.driveStage.getBlockValues();
        const auto steadyDrive = values.driveAmount.value;
        const auto transformerDrift = Stereo::of (drift.transformerDriftL, drift.transformerDriftR);
        return { engine.audioPathFilter.stereo(),
                 DriveStage::StereoPass (engine.driveStage),
                 Stereo::of (drift.inputDriftL, drift.inputDriftR),
                 transformerDrift,
                 scales.transformerPreBlend,
                 scales.liftBlend,
                 { transformerDrift, steadyDrive, scales.transformerPreBlend * values.transformerAmount.value },
                 DriveStage::StereoPass::Lanes::of (blockDriveValues, std::clamp (scales.liftBlend * steadyDrive, 0.0f, 1.0f)),
                 values.driveRampedAtStart,
                 drift.driveDriftL,
                 drift.driveDriftR,
                 scales.driveBlend,
                 blockDriveValues };
    }

    SidechainPass makeSidechain() const noexcept
    {
        auto& scratch = engine.scratch;
        return { SidechainFilters::StatesPass (engine.sidechainFilters),
                 LevelDetector::InPlacePass (engine.detector),
                 Stereo::of (engine.drift.sidechainDriftL, engine.drift.sidechainDriftR),
                 { scratch[BlockScratch::sidechainL], scratch[BlockScratch::sidechainR], scratch[BlockScratch::levelL],
                   scratch[BlockScratch::levelR], scratch[BlockScratch::rmsL], scratch[BlockScratch::rmsR] },
                 Stereo::all (0.0f) };
    }

    /** Writes the audio path's states back: those of the stages that ran. */
    void finishAudioPath (AudioPathPass& audio, bool peakFilterOn, bool driveOn) const noexcept
    {
        if (peakFilterOn)
            engine.audioPathFilter.store (audio.peakFilter, values.stereo);
        if (driveOn)
            audio.drive.finish (values.stereo);
    }

    /** Writes the side-chain's states back and adds its probe (0 while every
        value was finite) to the engine's. */
    void finishSidechain (SidechainPass& sidechain, bool followFast) const noexcept
    {
        const auto stereo = values.stereo;
        sidechain.filters.finish (stereo);
        sidechain.detectors.finish (stereo, followFast);
        engine.nonFiniteProbe += sidechain.probe.left() + (stereo ? sidechain.probe.right() : 0.0f);
    }
};

namespace
{
/** The type's peak filter, transformer pre-stage and drive. The pass is
    built and its states written back inside the loop's own function, and the
    controls are a copy: the stores through the lanes cannot reach them, so
    they stay in registers, and nothing is copied in and out around the loop.
    Stages is the engine's InputStages, a type these loops take without
    naming it. */
template <bool peakFilterOn, bool transformerOn, bool driveOn, typename Controls, typename Stages>
void runAudioPath (const InputLanes lanes, const Controls controls, const Stages& sources) noexcept
{
    runVectorised<WideRounding::asBaseline> ([&]
    {
        AudioPathPass pass = sources.makeAudioPath();

        for (int n = 0; n < lanes.numSamples; ++n)
        {
            const auto v = pass.process<peakFilterOn, transformerOn, driveOn, Controls::steady> (
                Stereo::of (lanes.inL[n], lanes.inR[n]), controls.at (n));
            lanes.outR[n] = v.right();
            lanes.outL[n] = v.left();
        }

        sources.finishAudioPath (pass, peakFilterOn, driveOn);
    });
}

template <typename Controls, typename Stages>
void runAudioPathFor (AudioPathStages stages, const InputLanes& lanes, const Controls& controls,
                      const Stages& sources) noexcept
{
    using Loop = void (*) (InputLanes, Controls, const Stages&) noexcept;
    static constexpr Loop loops[] {
        runAudioPath<false, false, false, Controls, Stages>, runAudioPath<false, false, true, Controls, Stages>,
        runAudioPath<false, true, false, Controls, Stages>,  runAudioPath<false, true, true, Controls, Stages>,
        runAudioPath<true, false, false, Controls, Stages>,  runAudioPath<true, false, true, Controls, Stages>,
        runAudioPath<true, true, false, Controls, Stages>,   runAudioPath<true, true, true, Controls, Stages>,
    };
    loops[stages.index()](lanes, controls, sources);
}

/** The side-chain filters, its drift and the detectors, from the audio path's
    output; the pass as above. */
template <bool keepRms, bool followFast, typename Controls, typename Stages>
void runSidechain (const InputLanes lanes, const Controls controls, const Stages& sources) noexcept
{
    runVectorised<WideRounding::asBaseline> ([&]
    {
        SidechainPass pass = sources.makeSidechain();

        for (int n = 0; n < lanes.numSamples; ++n)
            pass.process<followFast> (n, Stereo::of (lanes.outL[n], lanes.outR[n]), controls.at (n), keepRms);

        sources.finishSidechain (pass, followFast);
    });
}

template <typename Controls, typename Stages>
void runSidechainFor (bool keepRms, bool followFast, const InputLanes& lanes, const Controls& controls,
                      const Stages& sources) noexcept
{
    using Loop = void (*) (InputLanes, Controls, const Stages&) noexcept;
    static constexpr Loop loops[] {
        runSidechain<false, false, Controls, Stages>, runSidechain<false, true, Controls, Stages>,
        runSidechain<true, false, Controls, Stages>, runSidechain<true, true, Controls, Stages>,
    };
    loops[(keepRms ? 2 : 0) + (followFast ? 1 : 0)](lanes, controls, sources);
}

/** The steps of one sample through the audio path and the side-chain, for a
    block whose controls hold still and whose detectors need no fast follower. */
template <bool peakFilterOn, bool transformerOn, bool driveOn>
struct InputSteps
{
    InputPasses& passes;
    InputLanes lanes;
    CharacterControls character;
    SidechainControls sidechainControls;
    bool keepRms;

    Stereo frontAt (int n) noexcept
    {
        return passes.audio.front<peakFilterOn> (Stereo::of (lanes.inL[n], lanes.inR[n]), driveOn);
    }

    Stereo transformerOf (Stereo v) const noexcept
    {
        return passes.audio.transformerStep<transformerOn, true> (v, character);
    }

    /** The drive, then the frame is the audio path's output. */
    Stereo driveAt (int n, Stereo v) noexcept
    {
        v = passes.audio.driveStep<driveOn, true> (v, character, driveOn);
        lanes.outR[n] = v.right();
        lanes.outL[n] = v.left();
        return v;
    }

    Stereo audioAt (int n) noexcept { return driveAt (n, transformerOf (frontAt (n))); }
    Stereo filter (Stereo v) noexcept { return passes.sidechain.filter (v, sidechainControls); }
    void detect (int n, Stereo d) noexcept { passes.sidechain.detect<false> (n, d, sidechainControls, keepRms); }
};

/** The steps staggered over samples: sample n's peak filter runs alongside
    the transformer of n - 1 and, where the drive is on, its drive of n - 2;
    the side-chain filters and detectors follow a sample and two behind the
    audio path's output. Within a sample each step waits on the one before;
    staggered, each sample's long run of dependent steps overlaps the work on
    the next samples, and the audio path's and the side-chain's chains from
    sample to sample, independent of each other, overlap too. Short blocks
    run in order. */
template <bool peakFilterOn, bool transformerOn, bool driveOn>
void runStaggered (InputSteps<peakFilterOn, transformerOn, driveOn>& steps, int numSamples) noexcept
{
    if (numSamples < 5)
    {
        for (int n = 0; n < numSamples; ++n)
            steps.detect (n, steps.filter (steps.audioAt (n)));
    }
    else if constexpr (driveOn)
    {
        auto filtered = steps.filter (steps.audioAt (0));
        auto audio = steps.audioAt (1);
        auto transformed = steps.transformerOf (steps.frontAt (2));
        auto fronted = steps.frontAt (3);

        for (int n = 4; n < numSamples; ++n)
        {
            const auto nextFronted = steps.frontAt (n);
            const auto nextTransformed = steps.transformerOf (fronted);
            const auto nextAudio = steps.driveAt (n - 2, transformed);
            const auto nextFiltered = steps.filter (audio);
            steps.detect (n - 4, filtered);
            fronted = nextFronted;
            transformed = nextTransformed;
            audio = nextAudio;
            filtered = nextFiltered;
        }

        const auto secondLastAudio = steps.driveAt (numSamples - 2, transformed);
        const auto lastAudio = steps.driveAt (numSamples - 1, steps.transformerOf (fronted));
        steps.detect (numSamples - 4, filtered);
        steps.detect (numSamples - 3, steps.filter (audio));
        steps.detect (numSamples - 2, steps.filter (secondLastAudio));
        steps.detect (numSamples - 1, steps.filter (lastAudio));
    }
    else
    {
        auto filtered = steps.filter (steps.audioAt (0));
        auto audio = steps.audioAt (1);
        auto fronted = steps.frontAt (2);

        for (int n = 3; n < numSamples; ++n)
        {
            const auto nextFronted = steps.frontAt (n);
            const auto nextAudio = steps.driveAt (n - 1, steps.transformerOf (fronted));
            const auto nextFiltered = steps.filter (audio);
            steps.detect (n - 3, filtered);
            fronted = nextFronted;
            audio = nextAudio;
            filtered = nextFiltered;
        }

        const auto lastAudio = steps.driveAt (numSamples - 1, steps.transformerOf (fronted));
        steps.detect (numSamples - 3, filtered);
        steps.detect (numSamples - 2, steps.filter (audio));
        steps.detect (numSamples - 1, steps.filter (lastAudio));
    }
}

/** The audio path and the side-chain in one loop, staggered. The loop's own
    function takes the engine's stages and the block's values in registers
    and reads each where it is kept; as above, the copies stay in registers.
    The body takes its arguments by value, so that they reach it in
    registers rather than through their addresses. */
template <bool peakFilterOn, bool transformerOn, bool driveOn, typename Stages>
void runAudioPathAndSidechain (const Stages input, float* left, float* right, int numSamples) noexcept
{
    runVectorised<WideRounding::asBaseline> ([=]
    {
        InputPasses passes = input.make();
        InputSteps<peakFilterOn, transformerOn, driveOn> steps { passes, input.lanesOf (left, right, numSamples),
                                                                 input.heldCharacter(), input.heldSidechain(),
                                                                 input.keepRms() };
        runStaggered (steps, numSamples);
        input.finishAudioPath (passes.audio, peakFilterOn, driveOn);
        input.finishSidechain (passes.sidechain, false);
    });
}

template <typename Stages>
void runAudioPathAndSidechainFor (AudioPathStages stages, const Stages input, float* left, float* right,
                                  int numSamples) noexcept
{
    using Loop = void (*) (Stages, float*, float*, int) noexcept;
    static constexpr Loop loops[] {
        runAudioPathAndSidechain<false, false, false, Stages>, runAudioPathAndSidechain<false, false, true, Stages>,
        runAudioPathAndSidechain<false, true, false, Stages>,  runAudioPathAndSidechain<false, true, true, Stages>,
        runAudioPathAndSidechain<true, false, false, Stages>,  runAudioPathAndSidechain<true, false, true, Stages>,
        runAudioPathAndSidechain<true, true, false, Stages>,   runAudioPathAndSidechain<true, true, true, Stages>,
    };
    loops[stages.index()](input, left, right, numSamples);
}
} // namespace

void CompressorEngine::runInputStages (float* left, float* right, int numSamples, const CompressorPathValues& values) noexcept
{
    // Both channels at once; a mono block runs its one channel in both lanes.
    const auto stereo = values.stereo;
    applyInputGain (left, numSamples, values.inputGain);
    if (stereo)
        applyInputGain (right, numSamples, values.inputGain);

    const InputStages input { *this, values };
    const auto isOn = [] (const BlockRamp& amount) { return amount.ramp != nullptr || amount.value > amountActivityFloor; };
    const AudioPathStages stages { ! audioPathFilter.isFlat(), isOn (values.transformerAmount), isOn (values.driveAmount) };
    const auto steadyCharacter = values.driveAmount.ramp == nullptr && values.transformerAmount.ramp == nullptr;
    const auto steadySidechain = values.peakBlend.ramp == nullptr && values.sidechainHpfOn.ramp == nullptr;

    if (values.sidechainBeforeEnvelope && steadyCharacter && steadySidechain && ! values.followFast)
    {
        runAudioPathAndSidechainFor (stages, input, left, right, numSamples);
        return;
    }

    // Blocks with moving controls (and the rarer detector and type) run one
    // pass after the other, each specialised for its controls.
    const auto lanes = input.lanesOf (left, right, numSamples);

    if (steadyCharacter)
        runAudioPathFor (stages, lanes, Held<CharacterControls> { input.heldCharacter() }, input);
    else
        runAudioPathFor (stages, lanes, MovingCharacter { values.driveAmount, values.transformerAmount }, input);

    if (values.sidechainBeforeEnvelope && steadySidechain)
        runSidechainFor (autoReleaseOn, values.followFast, lanes, Held<SidechainControls> { input.heldSidechain() }, input);
    else if (values.sidechainBeforeEnvelope)
        runSidechainFor (autoReleaseOn, values.followFast, lanes, MovingSidechain { values.peakBlend, values.sidechainHpfOn },
                         input);
}
