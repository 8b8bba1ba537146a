#pragma once

#include "engine/AudioPathFilter.h"
#include "engine/AutoGain.h"
#include "engine/BlockGainComputer.h"
#include "engine/BlockRamp.h"
#include "engine/BlockScratch.h"
#include "engine/CharacterScales.h"
#include "engine/ChannelLinking.h"
#include "engine/ColourStage.h"
#include "engine/ConversionCache.h"
#include "engine/DetailStage.h"
#include "engine/DriveStage.h"
#include "engine/DriftValues.h"
#include "engine/DualMonoSwitch.h"
#include "engine/EngineConstants.h"
#include "engine/EngineMeters.h"
#include "engine/EngineParameters.h"
#include "engine/EngineSmoother.h"
#include "engine/EnvelopeStage.h"
#include "engine/GainComputer.h"
#include "engine/LevelDetector.h"
#include "engine/ModeCrossfade.h"
#include "engine/OutputFilters.h"
#include "engine/OutputMix.h"
#include "engine/SafetyLimiter.h"
#include "engine/SidechainFilters.h"
#include "engine/ToneBanks.h"
#include "engine/TransformerStage.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <array>
#include <vector>

/** The whole signal path, run in place once per host block on the audio
    thread. It reads every parameter itself through its intake table (cached
    pointers to the framework's atomic raw values) and never writes one.

    Per internal block (processInternalBlock): dry copy, parameter intake
    (the parameters that moved feed their smoothers and switches), the
    block's plan (planBlock: the settings every stage reads), then the
    compressor path (runCompressorLoop: input
    stages, side-chain and detectors; envelopes; gain computer, detail and
    gain; transformer post-stage and tone), the auto-gain, and the output
    stage (runOutputStage: colour, output filters, mix, output gain, limiter,
    bypass), then the meters. Host blocks longer than the internal block size
    are processed in chunks that each count as a full internal block. */
class CompressorEngine
{
public:
    explicit CompressorEngine (juce::AudioProcessorValueTreeState& parameters);

    /** Allocates; called from prepareToPlay under the processor's lock. */
    void prepare (double sampleRate, int samplesPerBlock);

    /** The processor's engine reset: every smoother, filter design and
        switch snaps to the current parameters (the stages' snapTo);
        envelopes, detectors and the dry buffer carry on. A stage's own
        reset, by contrast, clears its state. Audio thread. */
    void reset() noexcept;

    void process (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) noexcept;

    /** Message thread: the auto-gain values of the last block. */
    juce::String getAutoGainDebugText() const;

    /** How a row of the intake table hands its raw value on: as the new
        target of what it feeds while running, or snapped to at once on reset
        and on prepare, which also gives each smoother its ramp length. */
    struct Feed
    {
        enum class Step
        {
            target,
            snap,
            prepare
        };

        Step step = Step::target;
        double sampleRate = 0.0; // for prepare

        bool snaps() const noexcept { return step != Step::target; }

        template <typename Smoother>
        void operator() (Smoother& smoother, float value) const noexcept
        {
            if (step == Step::prepare)
                smoother.prepare (sampleRate);

            if (snaps())
                smoother.snapTo (value);
            else
                smoother.setTarget (value);
        }
    };

    /** One parameter as the engine takes it in: its id, the field its raw
        value lands in (its default is the layout's), and what it feeds: its
        smoothers or its switch. A row is fed in the blocks in which its value
        moved, and on prepare and reset. */
    struct IntakeRow
    {
        const char* id;
        float kiro::engine::RawParameterValues::*field;
        void (*feed) (CompressorEngine& engine, const kiro::engine::RawParameterValues& raw, Feed feed) noexcept;
    };

    /** Every parameter the engine reads, once (checked where it is defined). */
    static const std::array<IntakeRow, kiro::engine::numEngineParameters> intakeTable;

    DriftValues drift;
    bool v3Enabled = false;
    EngineMeters meters;

private:
    using LinearSmoother = kiro::engine::LinearSmoother;
    using GainSmoother = kiro::engine::GainSmoother;

    /** Running over the compressor path: the deepest gain change per channel
        for the meters and the summed reductions for the auto-gain. */
    struct BlockStatistics
    {
        float minGainReductionDbL = 0.0f;
        float minGainReductionDbR = 0.0f;
        float reductionSumL = 0.0f;
        float reductionSumR = 0.0f;
        float reductionSumMax = 0.0f;

        /** From the gain computer's totals; the right ones carry the sum of the larger reductions. */
        static BlockStatistics of (const kiro::engine::ReductionTotals& left, const kiro::engine::ReductionTotals& right) noexcept
        {
            return { left.deepestDb, right.deepestDb, left.sumDb, right.sumDb, right.sumOfLargerDb };
        }
    };

    /** The settings of one block, planned once (planBlock) from the
        smoothers, the switches and the drift, and handed to each stage of
        the compressor path. Each smoother is stepped once per sample and its
        values kept as a ramp; a steady one is a single value. */
    struct BlockPlan
    {
        bool stereo = true;
        int type = 0;
        const kiro::engine::CharacterScales* scales = nullptr;
        bool automaticRelease = false;
        bool followFast = false; // the detectors' fast follower: type "zero" with the automatic release
        bool sidechainBeforeEnvelope = true; // not for the feedback type

        // Which character stages take part, and whether their values move within the block.
        bool driveActive = false, transformerActive = false, sidechainHpfActive = false, detailActive = false;
        bool driveOrTransformerRamping = false;
        bool driveRampedAtStart = false;

        float attackCoefficient = 0.0f; // the manual attack's, unless computed per sample
        bool attackPerSample = false;

        kiro::engine::BlockRamp inputGain, driveAmount, transformerAmount, peakBlend, sidechainHpfOn;
        kiro::engine::BlockRamp thresholdDb; // effective: the parameter, the drift's offset and the type's
        kiro::engine::BlockRamp hardBlend;
        kiro::engine::BlockRamp detail;

        // Whether a block in which nothing moved may keep the plan: made
        // while no setting ramped, with this drift.
        bool holdsStill = false;
        float driftOffsetDb = 0.0f;
        bool kept = false; // from the block before
    };

    /** A change of linking inside a block: its sample, or -1. */
    struct LinkingSwitch
    {
        int sample = -1;
        bool toDualMono = false;
    };

    void processInternalBlock (float* left, float* right, int numSamples) noexcept;
    void applyAutoGain (float* left, float* right, int numSamples, const BlockPlan& plan,
                        const BlockStatistics& statistics) noexcept;
    void copyDryInput (float* left, float* right, int numSamples) noexcept;
    kiro::engine::ParameterMoves applyParameterIntake() noexcept;
    void snapToParameters (Feed feed) noexcept;
    void takeAutomaticRelease (bool on, Feed feed) noexcept;
    void takeLimiterMode (int mode, Feed feed) noexcept;
    void takeType (int type, Feed feed) noexcept;
    const BlockPlan& planBlock (int numSamples, bool stereo, kiro::engine::ParameterMoves moves) noexcept;
    void replan (int numSamples, bool stereo) noexcept;
    BlockStatistics runCompressorLoop (float* left, float* right, int numSamples, const BlockPlan& values) noexcept;
    void runInputStages (float* left, float* right, int numSamples, const BlockPlan& values) noexcept;
    LinkingSwitch runEnvelopeStage (const float* left, const float* right, int numSamples,
                                    const BlockPlan& values) noexcept;
    BlockStatistics runGainStage (float* left, float* right, int numSamples, const BlockPlan& values,
                                  const LinkingSwitch& linkingSwitch) noexcept;
    void runDetailStage (const BlockPlan& plan, int numSamples, const LinkingSwitch& linkingSwitch, bool separateRight) noexcept;
    /** The block's programme, from programmeStart on, for the automatic release's next update. */
    void keepProgrammeStatistics (int numSamples, bool stereo, int programmeStart, bool separateRight,
                                  const BlockStatistics& statistics) noexcept;
    /** The output stage in place, with what it measured of the block. */
    kiro::engine::OutputMeasures runOutputStage (float* left, float* right, int numSamples) noexcept;
    void designPerTypeFilters (int type) noexcept;
    bool statesAreFinite (const kiro::engine::OutputMeasures& output, bool detailActive) const noexcept;
    void recoverFromNonFiniteState (float* left, float* right, int numSamples) noexcept;

    kiro::engine::EngineParameters parameters;
    BlockPlan blockPlan;

    kiro::engine::ConversionCache attackCache;
    kiro::engine::ConversionCache sampleAttackCache; // while the attack is computed per sample

    juce::AudioProcessorValueTreeState& parameterTree;
    double sampleRate = 44100.0;

    // The parameters' smoothers, each with its ramp time (the intake table prepares them)
    static constexpr auto rampSeconds = kiro::engine::parameterSmoothingSeconds;
    GainSmoother inputGain { rampSeconds };
    GainSmoother outputGain { rampSeconds };
    LinearSmoother thresholdDb { rampSeconds };
    LinearSmoother releaseMs { rampSeconds };
    LinearSmoother mix { rampSeconds };
    LinearSmoother sidechainHpfHz { rampSeconds };
    LinearSmoother sidechainHpfOn { rampSeconds };
    LinearSmoother outputHpfHz { kiro::engine::outputHpfSmoothingSeconds };
    LinearSmoother outputLpfHz { rampSeconds };
    LinearSmoother outputHpfOn { kiro::engine::outputHpfSwitchSeconds };
    LinearSmoother outputLpfOn { kiro::engine::outputLpfSwitchSeconds };
    LinearSmoother depthDb { rampSeconds };
    LinearSmoother tiltDb { rampSeconds };
    LinearSmoother clarityDb { rampSeconds };
    LinearSmoother peakBlend { kiro::engine::detectorBlendSeconds };
    LinearSmoother hardBlend { kiro::engine::detectorBlendSeconds };
    LinearSmoother transformerAmount { kiro::engine::transformerSwitchSeconds };
    LinearSmoother detail { rampSeconds };
    LinearSmoother processGain { kiro::engine::bypassFadeSeconds };
    LinearSmoother drive { rampSeconds };

    kiro::engine::ModeCrossfade modeCrossfade;

    // Stages
    kiro::engine::SidechainFilters sidechainFilters;
    kiro::engine::OutputFilters outputFilters;
    kiro::engine::LevelDetector detector;
    kiro::engine::EnvelopeStage envelopeStage;
    float smoothedReleaseMs = 100.0f;
    float releaseSmoothing = 0.0f; // 40 ms per-sample one-pole
    int activeType = -1;
    const kiro::engine::CharacterScales* activeScales = &kiro::engine::characterScales (0); // the active type's
    kiro::engine::SafetyLimiter limiter;
    int activeLimiterMode = 1;
    kiro::engine::AutoGain autoGain;
    kiro::engine::AutoGain::BlockValues autoGainValues;
    kiro::engine::AutoGainDebugValues autoGainDebug;
    kiro::engine::DualMonoSwitch dualMonoSwitch;

    // Character stages
    kiro::engine::AudioPathFilter audioPathFilter;
    kiro::engine::DriveStage driveStage;
    kiro::engine::TransformerStage transformerStage;
    kiro::engine::DetailStage detailStage;
    kiro::engine::ToneBanks toneBanks;
    kiro::engine::ColourStage colourStage;

    // The switches as the intake last set them
    bool autoReleaseOn = false;
    bool autoGainOn = false;

    // The block in progress
    bool detailStageAtRest = false; // reset since the detail stage last ran

    kiro::engine::BlockScratch scratch;
    juce::AudioBuffer<float> dryBuffer;
    int internalBlockSize = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CompressorEngine)
};
