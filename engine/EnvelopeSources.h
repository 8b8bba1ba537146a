#pragma once

#include "engine/AutoRelease.h"
#include "engine/BlockRamp.h"
#include "engine/BlockScratch.h"
#include "engine/FloatLanes.h"
#include "engine/GainComputer.h"
#include "engine/LevelDetector.h"
#include "engine/SidechainFilters.h"

namespace kiro::engine
{
/** Where the envelope pass takes each sample's side-chain values from:
    at (n, thresholdDb, peakBlend, releaseMs) gives them, and
    followEnvelopes (n, envelopes) then sees the envelopes they led to. */

/** The values the input stages kept in the block's lanes. A mono block reads
    its left lanes for both channels. */
class KeptSidechain
{
public:
    KeptSidechain (BlockScratch& scratch, bool stereo) noexcept
        : sidechainL (scratch[BlockScratch::sidechainL]),
          sidechainR (stereo ? scratch[BlockScratch::sidechainR] : sidechainL),
          levelsL (scratch[BlockScratch::levelL]),
          levelsR (stereo ? scratch[BlockScratch::levelR] : levelsL),
          rmsL (scratch[BlockScratch::rmsL]),
          rmsR (stereo ? scratch[BlockScratch::rmsR] : rmsL)
    {
    }

    /** The RMS lanes hold values only under the automatic release, their only reader. */
    AutoRelease::Input at (int n, float, float, float releaseMs) const noexcept
    {
        return { levelsL[n], levelsR[n], sidechainL[n], sidechainR[n], rmsL[n], rmsR[n], releaseMs };
    }

    void followEnvelopes (int, Stereo) const noexcept {}

private:
    const float* sidechainL;
    const float* sidechainR;
    const float* levelsL;
    const float* levelsR;
    const float* rmsL;
    const float* rmsR;
};

/** The feedback type's side-chain: it hears the audio path through the gain
    the envelopes of the previous sample give, so its filters and detectors
    run here, sample by sample. Both channels at once; a mono block keeps only
    the left states. The levels go to the block's lanes for the later passes,
    and the gain computer's levels of the envelopes as well. */
class FeedbackSidechain
{
public:
    struct Block
    {
        const float* left;
        const float* right; // null when mono
        BlockRamp hardBlend, highPassOn;
        Stereo drift;
        bool followFast;
        int type;
    };

    /** levelDb: the gain computer's levels of the envelopes before the first sample. */
    FeedbackSidechain (SidechainFilters& filters, LevelDetector& levelDetector, const Block& blockValues, Stereo levelDb,
                       BlockScratch& scratch) noexcept
        : sidechain (filters), detectors (levelDetector), block (blockValues), lastLevelDb (levelDb),
          stereo (blockValues.right != nullptr),
          levelsL (scratch[BlockScratch::levelL]), levelsR (scratch[BlockScratch::levelR]),
          levelsDbL (scratch[BlockScratch::levelDbL]), levelsDbR (scratch[BlockScratch::levelDbR])
    {
    }

    AutoRelease::Input at (int n, float thresholdDb, float peakBlend, float releaseMs) noexcept
    {
        const auto input = Stereo::of (block.left[n], stereo ? block.right[n] : block.left[n]);
        const auto change = gainChangeDb (lastLevelDb, kneeLanes (Stereo::all (thresholdDb), Stereo::all (block.hardBlend[n])), block.type);
        const auto d = sidechain.process (withGainChangeOnChain (input, change), block.highPassOn[n]) * block.drift;
        Stereo rms;
        const auto level = detectors.process (d, peakBlend, block.followFast, rms);

        const auto right = [this] (Stereo x) { return stereo ? x.right() : x.left(); };
        levelsL[n] = level.left();
        levelsR[n] = right (level);
        return { level.left(), right (level), d.left(), right (d), rms.left(), right (rms), releaseMs };
    }

    void followEnvelopes (int n, Stereo envelopes) noexcept
    {
        lastLevelDb = gainComputerLevelDb (envelopes);
        levelsDbL[n] = lastLevelDb.left();
        levelsDbR[n] = lastLevelDb.right();
    }

    /** Writes the states back; returns the gain computer's levels of the last
        envelopes, from which a run after a change of linking carries on. */
    Stereo finish() noexcept
    {
        sidechain.finish (stereo);
        detectors.finish (stereo);
        return lastLevelDb;
    }

private:
    SidechainFilters::Pass sidechain;
    LevelDetector::Pass detectors;
    Block block;
    Stereo lastLevelDb;
    bool stereo;
    float* levelsL;
    float* levelsR;
    float* levelsDbL;
    float* levelsDbR;
};
} // namespace kiro::engine
