/*
 * Turns host parameters into smoothed values and per-block plans for the compressor. The constexpr
 * intake table maps each parameter to a lambda that feeds its smoothers or switches, either
 * gliding or, when the Feed snaps, jumping. prepare and reset push every row through
 * snapToParameters and then set the stages from the smoothers' current values. Each block,
 * applyParameterIntake feeds only the rows that moved, and planBlock keeps the previous plan when
 * nothing moved and nothing ramped, or else calls replan to recompute stage activity, coefficients
 * and per-sample ramps in scratch lanes. Changes of type, limiter mode or release mode start the
 * shared mode crossfade only on gliding feeds.
 */
#include "engine/CompressorEngine.h"

#include "engine/ChannelLinking.h"
#include "engine/CharacterScales.h"
#include "engine/CompressorType.h"
#include "engine/EngineConstants.h"
#include "engine/EngineMath.h"
#include "parameters/FilterSentinels.h"
#include "parameters/ParameterIds.h"
#include "parameters/ToggleValue.h"

#include <algorithm>

using namespace kiro::engine;
using kiro::isToggleOn;
namespace ids = kiro::ids;

namespace
{
using Raw = RawParameterValues;
using Feed = CompressorEngine::Feed;

/** A switch as an amount a smoother glides between: 1 on, 0 off. */
float onAmount (float toggle) noexcept { return isToggleOn (toggle) ? 1.0f : 0.0f; }

// While the side-chain high-pass is off, its cutoff target is 10 Hz and not the step's cutoff; the
// separate on amount fades the filter itself.
float sidechainHpfTargetHz (float step) noexcept
{
    return kiro::isSidechainHpfEnabled (step) ? kiro::sidechainHpfCutoffHz (step) : 10.0f;
}
} // namespace

// The intake table, in the host's order. Each row feeds its smoothers (each
// declared with its ramp time) or its switch; the stages read the smoothers
// and switches, never the raw values.
constexpr std::array<CompressorEngine::IntakeRow, numEngineParameters> CompressorEngine::intakeTable { {
    { ids::bypassOn, &Raw::bypassOn,
      [] (auto& e, auto& raw, Feed feed) noexcept { feed (e.processGain, 1.0f - onAmount (raw.bypassOn)); } },
    { ids::inputGain, &Raw::inputGainDb,
      [] (auto& e, auto& raw, Feed feed) noexcept { feed (e.inputGain, intakeGainFromDb (raw.inputGainDb)); } },
    { ids::outputGain, &Raw::outputGainDb,
      [] (auto& e, auto& raw, Feed feed) noexcept { feed (e.outputGain, intakeGainFromDb (raw.outputGainDb)); } },
    { ids::releaseMs, &Raw::releaseMs,
      [] (auto& e, auto& raw, Feed feed) noexcept { feed (e.releaseMs, raw.releaseMs); } },
    { ids::threshold, &Raw::thresholdDb,
      [] (auto& e, auto& raw, Feed feed) noexcept { feed (e.thresholdDb, raw.thresholdDb); } },
    // On selects the soft knee.
    { ids::kneeHard, &Raw::kneeHard,
      [] (auto& e, auto& raw, Feed feed) noexcept { feed (e.hardBlend, 1.0f - onAmount (raw.kneeHard)); } },
    { ids::detectorPeak, &Raw::detectorPeak,
      [] (auto& e, auto& raw, Feed feed) noexcept { feed (e.peakBlend, onAmount (raw.detectorPeak)); } },
    { ids::autoRelease, &Raw::autoRelease,
      [] (auto& e, auto& raw, Feed feed) noexcept { e.takeAutomaticRelease (isToggleOn (raw.autoRelease), feed); } },
    { ids::autoGainOn, &Raw::autoGainOn,
      [] (auto& e, auto& raw, Feed feed) noexcept
      {
          // The flag changes at once on every feed; only a snapping feed also resets the auto-gain
          // to it.
          e.autoGainOn = isToggleOn (raw.autoGainOn);
          if (feed.snaps())
              e.autoGain.reset (e.autoGainOn); // its glides start afresh
      } },
    { ids::dualMono, &Raw::dualMono,
      [] (auto& e, auto& raw, Feed feed) noexcept
      {
          // A snapping feed jumps the switch; otherwise setParameter hands it the new state, and
          // planBlock reads the result through isDualMono.
          if (feed.snaps())
              e.dualMonoSwitch.snapTo (isToggleOn (raw.dualMono));
          else
              e.dualMonoSwitch.setParameter (isToggleOn (raw.dualMono));
      } },
    { ids::mix, &Raw::mix, [] (auto& e, auto& raw, Feed feed) noexcept { feed (e.mix, raw.mix); } },
    // A filter's cutoff holds while it is off, so that switching it on glides
    // from where it was.
    { ids::outputHpf, &Raw::outputHpf,
      [] (auto& e, auto& raw, Feed feed) noexcept
      {
          const auto on = kiro::isOutputHpfEnabled (raw.outputHpf);
          // On a snap the cutoff is fed even while the filter is off, so after prepare or reset
          // the held cutoff is the parameter's own.
          if (on || feed.snaps())
              feed (e.outputHpfHz, kiro::outputHpfCutoffHz (raw.outputHpf));
          // The on amount is fed every time, so switching off fades through its smoother while the
          // cutoff stays where it was.
          feed (e.outputHpfOn, on ? 1.0f : 0.0f);
      } },
    { ids::outputLpf, &Raw::outputLpf,
      [] (auto& e, auto& raw, Feed feed) noexcept
      {
          const auto on = kiro::isOutputLpfEnabled (raw.outputLpf);
          // The low-pass cutoff depends on the sample rate, which prepare stores before snapping
          // the parameters.
          if (on || feed.snaps())
              feed (e.outputLpfHz, kiro::outputLpfCutoffHz (raw.outputLpf, e.sampleRate));
          feed (e.outputLpfOn, on ? 1.0f : 0.0f);
      } },
    { ids::mode, &Raw::mode,
      [] (auto& e, auto& raw, Feed feed) noexcept { e.takeType (compressorTypeFromParameter (raw.mode), feed); } },
    { ids::safeMode, &Raw::safeMode,
      [] (auto& e, auto& raw, Feed feed) noexcept { e.takeLimiterMode (limiterModeFromParameter (raw.safeMode), feed); } },
    { ids::scHpf, &Raw::scHpf,
      [] (auto& e, auto& raw, Feed feed) noexcept
      {
          feed (e.sidechainHpfHz, sidechainHpfTargetHz (raw.scHpf));
          feed (e.sidechainHpfOn, kiro::isSidechainHpfEnabled (raw.scHpf) ? 1.0f : 0.0f);
      } },
    { ids::depth, &Raw::depthDb, [] (auto& e, auto& raw, Feed feed) noexcept { feed (e.depthDb, raw.depthDb); } },
    { ids::tilt, &Raw::tiltDb, [] (auto& e, auto& raw, Feed feed) noexcept { feed (e.tiltDb, raw.tiltDb); } },
    { ids::clarity, &Raw::clarityDb, [] (auto& e, auto& raw, Feed feed) noexcept { feed (e.clarityDb, raw.clarityDb); } },
    { ids::drive, &Raw::drive, [] (auto& e, auto& raw, Feed feed) noexcept { feed (e.drive, raw.drive); } },
    { ids::detail, &Raw::detail, [] (auto& e, auto& raw, Feed feed) noexcept { feed (e.detail, raw.detail); } },
    { ids::trafoOn, &Raw::trafoOn,
      [] (auto& e, auto& raw, Feed feed) noexcept { feed (e.transformerAmount, onAmount (raw.trafoOn)); } },
} };

// The build fails unless the table names every parameter and every raw field exactly once.
static_assert (namesEachParameterAndFieldOnce (CompressorEngine::intakeTable), "one row per parameter and per field");

CompressorEngine::CompressorEngine (juce::AudioProcessorValueTreeState& tree)
    : parameters (tree, intakeTable),
      parameterTree (tree)
{
}

//==============================================================================
void CompressorEngine::prepare (double newSampleRate, int samplesPerBlock)
{
    // The rate is stored before the guard, so a rate that is zero, negative or NaN leaves the
    // caches invalidated and the stages unprepared, and reset then does nothing.
    sampleRate = newSampleRate;
    // Both attack caches hold coefficients for the old rate, so they must be invalidated before
    // any lookup.
    attackCache.invalidate();
    sampleAttackCache.invalidate();

    if (! (sampleRate > 0.0))
        return;

    const auto fs = sampleRate;
    modeCrossfade.prepare (fs);
    dualMonoSwitch.prepare (fs, false);
    limiter.prepare (fs, activeLimiterMode);
    autoGain.prepare (fs, false);

    // Runs before the stages are prepared because they read current() from the smoothers. A
    // snapping takeType also designs the per-type filters for the new rate here.
    snapToParameters ({ Feed::Step::prepare, fs });

    // The stages whose designs follow the smoothed values start from them.
    envelopeStage.prepare (fs);
    detector.prepare (fs);
    sidechainFilters.prepareHighPass (fs, sidechainHpfHz.current());
    outputFilters.prepare (fs, outputHpfHz.current(), outputLpfHz.current());
    toneBanks.prepare (fs, { tiltDb.current(), clarityDb.current(), depthDb.current() });
    driveStage.prepare (fs);
    detailStage.prepare (fs, releaseMs.current());
    smoothedReleaseMs = releaseMs.current();
    // The release time glides per sample by this coefficient, starting from the snapped release.
    releaseSmoothing = perSampleCoefficient (fs, releaseTimeSmoothingSeconds);

    // The internal block stays between 8192 and 16384 samples whatever the host sends: 512 gives
    // 8192 and 32768 gives 16384.
    internalBlockSize = juce::jlimit (8192, 16384, samplesPerBlock);
    dryBuffer.setSize (2, internalBlockSize, false, true, false);
    dryBuffer.clear();
    // The only allocation of scratch lanes; processing must not run on a larger block than this.
    scratch.prepare (internalBlockSize);

    autoGainDebug.publish (autoGain.getState());
}

void CompressorEngine::reset() noexcept
{
    if (! (sampleRate > 0.0))
        return;

    // Ending the crossfade first means no half-finished mode switch survives the reset.
    modeCrossfade.end();
    snapToParameters ({ Feed::Step::snap });
    // The filters jump to the snapped values so that nothing glides after a reset.
    toneBanks.snapTo ({ tiltDb.current(), clarityDb.current(), depthDb.current() });
    sidechainFilters.snapHighPassTo (sampleRate, sidechainHpfHz.current());
    outputFilters.snapTo (outputHpfHz.current(), outputLpfHz.current());
    envelopeStage.automaticRelease().clearStatistics();
}

void CompressorEngine::snapToParameters (Feed feed) noexcept
{
    // Forgetting first makes take read every value, not just the ones that changed since the last
    // block.
    parameters.forget();
    parameters.take();

    for (const auto& row : intakeTable)
        row.feed (*this, parameters.values(), feed);

    parameters.forget(); // the next block takes every value in afresh
}

ParameterMoves CompressorEngine::applyParameterIntake() noexcept
{
    const auto moves = parameters.take();
    const auto& raw = parameters.values();

    // Only moved rows are fed, with a default Feed that glides.
    moves.forEachRow ([this, &raw] (std::size_t row) { intakeTable[row].feed (*this, raw, Feed {}); });

    // A tone move waits for the banks' crossfade: asked every block, not only when one moved.
    toneBanks.check ({ raw.tiltDb, raw.clarityDb, raw.depthDb });
    // Tone targets are passed every block because the banks may still be crossfading from an
    // earlier move.
    return moves;
}

// Snapping feeds never crossfade; they only record the mode. beginAutomaticRelease runs only when
// switching on.
void CompressorEngine::takeAutomaticRelease (bool on, Feed feed) noexcept
{
    // A switch crossfades between the two modes; the statistics start afresh.
    if (! feed.snaps() && on != autoReleaseOn)
    {
        modeCrossfade.start();
        envelopeStage.automaticRelease().clearStatistics();

        if (on)
            envelopeStage.beginAutomaticRelease();
    }

    autoReleaseOn = on;
}

// activeLimiterMode is updated on every feed, and the next prepare hands it to the limiter.
void CompressorEngine::takeLimiterMode (int mode, Feed feed) noexcept
{
    if (feed.snaps())
        limiter.snapTo (mode);
    else if (mode != activeLimiterMode)
    {
        limiter.setMode (mode);
        modeCrossfade.start();
    }

    activeLimiterMode = mode;
}

// activeType is set inside designPerTypeFilters, so a gliding feed of the same type does nothing.
// A snap always redesigns because the rate may have changed.
void CompressorEngine::takeType (int type, Feed feed) noexcept
{
    if (feed.snaps())
        designPerTypeFilters (type);
    else if (type != activeType)
    {
        designPerTypeFilters (type);
        modeCrossfade.start();
    }
}

// activeScales points into a static table, so the pointer stays valid across calls.
void CompressorEngine::designPerTypeFilters (int type) noexcept
{
    sidechainFilters.designPeakFilters (sampleRate, type);
    audioPathFilter.design (sampleRate, type);
    activeType = type;
    activeScales = &characterScales (type);
}

const CompressorEngine::BlockPlan& CompressorEngine::planBlock (int numSamples, bool stereo, ParameterMoves moves) noexcept
{
    // A plan made while no setting ramped holds until a parameter or the drift moves.
    auto& plan = blockPlan;
    // A plan is reused only when no parameter moved, the last plan held still, the channel count
    // is the same and the drift offset has not changed; any drift step forces a replan.
    const auto kept = ! moves.any() && plan.holdsStill && stereo == plan.stereo && drift.thresholdOffsetDb == plan.driftOffsetDb;

    if (! kept)
        replan (numSamples, stereo);

    plan.kept = kept;

    // The automatic release's detectors move on every block, with the programme.
    if (autoReleaseOn)
        envelopeStage.automaticRelease().updateDetectors (activeType, channelLinking (stereo, ! dualMonoSwitch.isDualMono()));

    return plan;
}

void CompressorEngine::replan (int numSamples, bool stereo) noexcept
{
    auto& plan = blockPlan;
    plan.stereo = stereo;
    plan.type = activeType;
    plan.scales = activeScales;
    plan.automaticRelease = autoReleaseOn;
    // Following fast applies only to type 3 with automatic release.
    plan.followFast = activeType == 3 && autoReleaseOn;
    // The side-chain runs before the envelope for every type except the feedback type.
    plan.sidechainBeforeEnvelope = activeType != feedbackCompressorType;

    // Which stages take part, as the block starts.
    plan.driveActive = drive.isActiveAbove (amountActivityFloor);
    plan.transformerActive = transformerAmount.isActiveAbove (amountActivityFloor);
    plan.sidechainHpfActive = sidechainHpfOn.isActiveAbove (amountActivityFloor);
    // A boost still standing when Detail reaches 0 releases on its own before
    // the stage rests: dropping it at once would click.
    const auto detailOn = detail.isActiveAbove (detailActivityFloor);
    const auto detailReleasing = ! detailOn && detailStage.isBoosting();
    plan.detailActive = detailOn || detailReleasing;
    // Asked before take below, which advances the smoother and may end its ramp.
    plan.driveRampedAtStart = drive.isRamping();
    plan.driveOrTransformerRamping = plan.driveRampedAtStart || transformerAmount.isRamping();

    // Rates and coefficients, from the values the block starts with.
    sidechainHpfHz.skip (numSamples);
    // The follower time uses the release target and the RMS time uses its current value;
    // timesSettledAt later checks that both have settled.
    detector.updateFollowerTime (sampleRate, releaseMs.target());
    // The design reads the cutoff after skip has moved it by a whole block.
    sidechainFilters.updateHighPass (sampleRate, sidechainHpfHz.current());
    detector.updateRmsTime (sampleRate, releaseMs.current());

    if (plan.detailActive)
        detailStage.updateReleaseCoefficient (releaseMs.target());

    // Attack is computed per sample when automatic release is on or the peak blend ramps;
    // otherwise the one cached coefficient serves the whole block.
    plan.attackPerSample = autoReleaseOn || peakBlend.isRamping();
    plan.attackCoefficient = attackCache.get (attackTimeMs (activeType, peakBlend.current()),
                                              [this] (float ms) { return expCoefficient (sampleRate, (double) ms); });

    // Each smoother's values over the block; a stage that takes no part
    // reads 0. Once a ramp ends inside the block, the rest of the block has
    // the value it reached. A plan with a ramp holds for this block only.
    auto ramps = false;
    // take writes the smoother's block into its scratch lane and records whether any setting
    // ramped.
    const auto take = [this, numSamples, &ramps] (auto& smoother, BlockScratch::Lane lane)
    {
        const auto values = BlockRamp::take (smoother, scratch[lane], numSamples);
        ramps = ramps || values.ramp != nullptr;
        return values;
    };
    // An inactive stage reads a steady 0, and its smoother is not stepped.
    const auto takeIf = [&take] (bool active, auto& smoother, BlockScratch::Lane lane)
    { return active ? take (smoother, lane) : BlockRamp::steady (0.0f); };

    plan.inputGain = take (inputGain, BlockScratch::inputGain);
    plan.driveAmount = takeIf (plan.driveActive, drive, BlockScratch::driveAmount);
    plan.transformerAmount = takeIf (plan.transformerActive, transformerAmount, BlockScratch::transformerAmount);
    plan.peakBlend = take (peakBlend, BlockScratch::peakBlend);
    plan.sidechainHpfOn = takeIf (plan.sidechainHpfActive, sidechainHpfOn, BlockScratch::sidechainHpfOn);
    plan.hardBlend = take (hardBlend, BlockScratch::hardBlend);
    plan.detail = takeIf (plan.detailActive, detail, BlockScratch::detail);

    // The threshold every stage compares with: the parameter, the drift's
    // offset and the type's, summed here only.
    const auto driftOffsetDb = drift.thresholdOffsetDb;
    const auto typeOffsetDb = typeThresholdOffsetDb (activeType);
    plan.thresholdDb = take (thresholdDb, BlockScratch::thresholdDb);

    // Both offsets are added once here, for example −20 + 0.5 + (−1) = −20.5 dB.
    if (plan.thresholdDb.ramp == nullptr)
    {
        plan.thresholdDb.value = plan.thresholdDb.value + driftOffsetDb + typeOffsetDb;
    }
    else
    {
        // When the threshold ramps, take has just filled this lane, and the offsets are added in
        // place.
        auto* thresholdsDb = scratch[BlockScratch::thresholdDb];
        for (int n = 0; n < numSamples; ++n)
            thresholdsDb[n] = thresholdsDb[n] + driftOffsetDb + typeOffsetDb;
    }

    // The rates above glide over blocks; the release time itself ramps in the envelope stage.
    plan.driftOffsetDb = driftOffsetDb;
    // A plan holds still only if nothing ramped, no detail boost is releasing, and the cutoff, the
    // release time and the detector times have all settled.
    plan.holdsStill = ! ramps && ! detailReleasing && ! sidechainHpfHz.isRamping() && ! releaseMs.isRamping()
                   && detector.timesSettledAt (releaseMs.target(), releaseMs.current());
}

//==============================================================================
juce::String CompressorEngine::getAutoGainDebugText() const
{
    const auto& values = autoGainDebug;
    // Relaxed loads: each value is read on its own, so the lines may come from different blocks.
    const auto load = [] (const std::atomic<float>& value) { return value.load (std::memory_order_relaxed); };

    return juce::String ("AG dbg\n")
         + "gain L/R " + juce::String (load (values.gainL), 3) + " / " + juce::String (load (values.gainR), 3) + "\n"
         + "target L/R " + juce::String (load (values.targetL), 3) + " / " + juce::String (load (values.targetR), 3) + "\n"
         + "input comp L/R " + juce::String (load (values.compensationDbL), 2) + " / "
         + juce::String (load (values.compensationDbR), 2) + " dB\n"
         + "fast " + juce::String (values.fastCountdownSamples.load (std::memory_order_relaxed));
}
