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
    SidechainFilters::StereoPass filters;
    LevelDetector::StereoPass detectors;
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

/** What a block's passes are built from and where their states go back.
    Each loop builds and writes back its passes inside its own function:
    built outside, they would be copied in and out. */
struct InputPassSources
{
    AudioPathFilter& audioPathFilter;
    DriveStage& driveStage;
    SidechainFilters& sidechainFilters;
    LevelDetector& detector;
    const DriftValues& drift;
    const CharacterScales& scales;
    float steadyDrive, steadyTransformer;
    bool driveRampedAtStart, stereo;
    BlockScratch& scratch;
    float* sidechainR; // in a mono block, where the right lane's audio goes

    InputPasses make() const noexcept { return { makeAudioPath(), makeSidechain() }; }

    AudioPathPass makeAudioPath() const noexcept
    {
        const auto transformerDrift = Stereo::of (drift.transformerDriftL, drift.transformerDriftR);
        return { audioPathFilter.stereo(),
                 DriveStage::StereoPass (driveStage),
                 Stereo::of (drift.inputDriftL, drift.inputDriftR),
                 transformerDrift,
                 scales.transformerPreBlend,
                 scales.liftBlend,
                 { transformerDrift, steadyDrive, scales.transformerPreBlend * steadyTransformer },
                 DriveStage::StereoPass::Lanes::of (driveStage.getBlockValues(),
                                                    std::clamp (scales.liftBlend * steadyDrive, 0.0f, 1.0f)),
                 driveRampedAtStart,
                 drift.driveDriftL,
                 drift.driveDriftR,
                 scales.driveBlend,
                 driveStage.getBlockValues() };
    }

    SidechainPass makeSidechain() const noexcept
    {
        return { SidechainFilters::StereoPass (sidechainFilters),
                 LevelDetector::StereoPass (detector),
                 Stereo::of (drift.sidechainDriftL, drift.sidechainDriftR),
                 { scratch[BlockScratch::sidechainL], sidechainR, scratch[BlockScratch::levelL],
                   scratch[BlockScratch::levelR], scratch[BlockScratch::rmsL], scratch[BlockScratch::rmsR] },
                 Stereo::all (0.0f) };
    }

    /** Writes the audio path's states back: those of the stages that ran. */
    void finishAudioPath (AudioPathPass& audio, bool peakFilterOn, bool driveOn) const noexcept
    {
        if (peakFilterOn)
            audioPathFilter.store (audio.peakFilter, stereo);
        if (driveOn)
            audio.drive.finish (stereo);
    }

    /** Writes the side-chain's states back; returns its probe (0 while every
        value was finite). */
    float finishSidechain (SidechainPass& sidechain, bool followFast) const noexcept
    {
        sidechain.filters.finish (stereo);
        sidechain.detectors.finish (stereo, followFast);
        return sidechain.probe.left() + (stereo ? sidechain.probe.right() : 0.0f);
    }
};

/** The type's peak filter, transformer pre-stage and drive. The pass is
    built and its states written back inside the loop's own function, and the
    controls are a copy: the stores through the lanes cannot reach them, so
    they stay in registers, and nothing is copied in and out around the loop. */
template <bool peakFilterOn, bool transformerOn, bool driveOn, typename Controls>
void runAudioPath (const InputLanes lanes, const Controls controls, const InputPassSources& sources) noexcept
{
    runVectorised<WideRounding::asBaseline> ([&]
    {
        auto pass = sources.makeAudioPath();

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

template <typename Controls>
void runAudioPathFor (AudioPathStages stages, const InputLanes& lanes, const Controls& controls,
                      const InputPassSources& sources) noexcept
{
    using Loop = void (*) (InputLanes, Controls, const InputPassSources&) noexcept;
    static constexpr Loop loops[] {
        runAudioPath<false, false, false, Controls>, runAudioPath<false, false, true, Controls>,
        runAudioPath<false, true, false, Controls>,  runAudioPath<false, true, true, Controls>,
        runAudioPath<true, false, false, Controls>,  runAudioPath<true, false, true, Controls>,
        runAudioPath<true, true, false, Controls>,   runAudioPath<true, true, true, Controls>,
    };
    loops[stages.index()](lanes, controls, sources);
}

/** The side-chain filters, its drift and the detectors, from the audio path's
    output; the pass as above. Returns the side-chain's probe. */
template <bool keepRms, bool followFast, typename Controls>
float runSidechain (const InputLanes lanes, const Controls controls, const InputPassSources& sources) noexcept
{
    auto probe = 0.0f;

    runVectorised<WideRounding::asBaseline> ([&]
    {
        auto pass = sources.makeSidechain();

        for (int n = 0; n < lanes.numSamples; ++n)
            pass.process<followFast> (n, Stereo::of (lanes.outL[n], lanes.outR[n]), controls.at (n), keepRms);

        probe = sources.finishSidechain (pass, followFast);
    });

    return probe;
}

template <typename Controls>
float runSidechainFor (bool keepRms, bool followFast, const InputLanes& lanes, const Controls& controls,
                       const InputPassSources& sources) noexcept
{
    using Loop = float (*) (InputLanes, Controls, const InputPassSources&) noexcept;
    static constexpr Loop loops[] {
        runSidechain<false, false, Controls>, runSidechain<false, true, Controls>,
        runSidechain<true, false, Controls>, runSidechain<true, true, Controls>,
    };
    return loops[(keepRms ? 2 : 0) + (followFast ? 1 : 0)](lanes, controls, sources);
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

/** All a block of the fused loop reads, in one place: the loop's own
    function reaches each through a single pointer, and nothing is passed by
    value on the way. The loop copies what it keeps in registers. */
struct FusedInputBlock
{
    InputLanes lanes;
    CharacterControls character;
    SidechainControls sidechainControls;
    bool keepRms;
    const InputPassSources& sources;
    float probe; // the side-chain's, written back by the loop
};

/** The audio path and the side-chain in one loop, staggered. As above, the
    copies stay in registers. */
template <bool peakFilterOn, bool transformerOn, bool driveOn>
void runAudioPathAndSidechain (FusedInputBlock& block) noexcept
{
    runVectorised<WideRounding::asBaseline> ([&block]
    {
        const auto& sources = block.sources;
        auto passes = sources.make();
        InputSteps<peakFilterOn, transformerOn, driveOn> steps { passes, block.lanes, block.character,
                                                                 block.sidechainControls, block.keepRms };
        runStaggered (steps, block.lanes.numSamples);
        sources.finishAudioPath (passes.audio, peakFilterOn, driveOn);
        block.probe = sources.finishSidechain (passes.sidechain, false);
    });
}

/** Returns the side-chain's probe. */
float runAudioPathAndSidechainFor (AudioPathStages stages, FusedInputBlock& block) noexcept
{
    using Loop = void (*) (FusedInputBlock&) noexcept;
    static constexpr Loop loops[] {
        runAudioPathAndSidechain<false, false, false>, runAudioPathAndSidechain<false, false, true>,
        runAudioPathAndSidechain<false, true, false>,  runAudioPathAndSidechain<false, true, true>,
        runAudioPathAndSidechain<true, false, false>,  runAudioPathAndSidechain<true, false, true>,
        runAudioPathAndSidechain<true, true, false>,   runAudioPathAndSidechain<true, true, true>,
    };
    loops[stages.index()](block);
    return block.probe;
}
} // namespace

void CompressorEngine::runInputStages (float* left, float* right, int numSamples, const CompressorPathValues& values) noexcept
{
    // Both channels at once. A mono block runs its one channel in both lanes
    // and writes back only the left states; the right lane's audio goes to the
    // side-chain's right scratch lane.
    const auto stereo = values.stereo;
    auto* sidechainR = scratch[BlockScratch::sidechainR];
    const InputLanes lanes { left, stereo ? right : left, left, stereo ? right : sidechainR, numSamples };

    applyInputGain (left, numSamples, values.inputGain);
    if (stereo)
        applyInputGain (right, numSamples, values.inputGain);

    const InputPassSources sources { audioPathFilter, driveStage, sidechainFilters, detector, drift, *values.scales,
                                     values.driveAmount.value, values.transformerAmount.value, values.driveRampedAtStart,
                                     stereo, scratch, sidechainR };

    const auto isOn = [] (const BlockRamp& amount) { return amount.ramp != nullptr || amount.value > amountActivityFloor; };
    const AudioPathStages stages { ! audioPathFilter.isFlat(), isOn (values.transformerAmount), isOn (values.driveAmount) };
    const auto keepRms = autoReleaseOn;
    const auto steadyCharacter = values.driveAmount.ramp == nullptr && values.transformerAmount.ramp == nullptr;
    const auto steadySidechain = values.peakBlend.ramp == nullptr && values.sidechainHpfOn.ramp == nullptr;
    const CharacterControls heldCharacter { values.driveAmount.value, values.transformerAmount.value };
    const SidechainControls heldSidechain { values.peakBlend.value, values.sidechainHpfOn.value };

    if (values.sidechainBeforeEnvelope && steadyCharacter && steadySidechain && ! values.followFast)
    {
        FusedInputBlock block { lanes, heldCharacter, heldSidechain, keepRms, sources, 0.0f };
        nonFiniteProbe += runAudioPathAndSidechainFor (stages, block);
        return;
    }

    // Blocks with moving controls (and the rarer detector and type) run one
    // pass after the other, each specialised for its controls.
    if (steadyCharacter)
        runAudioPathFor (stages, lanes, Held<CharacterControls> { heldCharacter }, sources);
    else
        runAudioPathFor (stages, lanes, MovingCharacter { values.driveAmount, values.transformerAmount }, sources);

    if (values.sidechainBeforeEnvelope && steadySidechain)
        nonFiniteProbe += runSidechainFor (keepRms, values.followFast, lanes, Held<SidechainControls> { heldSidechain }, sources);
    else if (values.sidechainBeforeEnvelope)
        nonFiniteProbe += runSidechainFor (keepRms, values.followFast, lanes,
                                           MovingSidechain { values.peakBlend, values.sidechainHpfOn }, sources);
}
