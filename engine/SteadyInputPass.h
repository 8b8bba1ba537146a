#pragma once

#include "engine/AudioPathFilter.h"
#include "engine/BlockRamp.h"
#include "engine/DriveStage.h"
#include "engine/LevelDetector.h"
#include "engine/SidechainFilters.h"

namespace kiro::engine
{
/** The input stages of a block whose character and side-chain controls hold
    still, frame by frame in one loop: the audio path's peak filter,
    transformer pre-stage and drive, then the side-chain filters and the
    detectors. The steps are the stages' own, in the same order, so the
    result is theirs bit for bit; the input gain has run before. One
    loop lets the stages' chains from sample to sample overlap. */
class SteadyInputPass
{
public:
    struct Stages
    {
        AudioPathFilter& audioPathFilter;
        DriveStage& drive;
        SidechainFilters& sidechainFilters;
        LevelDetector& detector;
    };

    struct Settings
    {
        float transformerAmount, driveAmount;
        Stereo transformerDrift;
        float transformerBlendScale; // s0
        DriveSettings drive;
        float highPassOn, peakBlend;
        Stereo sidechainDrift;
        bool followFast;
    };

    /** Where the side-chain's samples, levels and RMS values go: a mono
        block's right pointers are null, and the RMS values are kept only
        where rmsL is set. */
    struct Lanes
    {
        float* sidechainL;
        float* sidechainR;
        float* levelsL;
        float* levelsR;
        float* rmsL;
        float* rmsR;
    };

    /** Whether the block's controls let it run. */
    static bool holdsStill (const BlockRamp& transformerAmount, const BlockRamp& driveAmount, const BlockRamp& highPassOn,
                            const BlockRamp& peakBlend) noexcept
    {
        return transformerAmount.ramp == nullptr && driveAmount.ramp == nullptr && highPassOn.ramp == nullptr
            && peakBlend.ramp == nullptr;
    }

    /** The audio in place (right null for a mono block), the side-chain's
        samples, levels and (where rmsL is set) RMS values into their lanes. */
    static void process (float* left, float* right, const Lanes& lanes, int numSamples, const Stages& stages,
                         const Settings& settings) noexcept;
};
} // namespace kiro::engine
