/*
 * Runs the drive over a block in place. For each run of samples at one drive amount, a Pass is
 * built from that amount's values and shapes every frame. Its 60 Hz lift filter works on a copy of
 * the stage's states, which is written back when the run ends. Runs at or below the activity floor
 * leave the samples untouched.
 */
#include "engine/DriveStage.h"

#include "engine/BiquadDesign.h"
#include "engine/ControlRuns.h"
#include "engine/EngineConstants.h"
#include "engine/VectorPath.h"

namespace kiro::engine
{
void DriveStage::prepare (double sampleRate) noexcept
{
    lift = StereoBiquad (makePeakBiquad (sampleRate, 60.0, 0.707, 3.0f));
}

void DriveStage::process (float* left, float* right, int numSamples, const BlockRamp& amount, const DriveSettings& settings) noexcept
{
    const auto stereo = right != nullptr;

    forEachRun (numSamples, [&] (int begin, int end, float drive)
    {
        // Written as a negated test so that a NaN drive is skipped as well.
        if (! (drive > amountActivityFloor))
            return;

        // Mono: the right lane is written first, so that the left one stays.
        runVectorised<WideRounding::asBaseline> ([this, l = left, r = stereo ? right : left, begin, end, stereo,
                                                  values = valuesFor (drive, settings)]
        {
            Pass pass (*this, values);

            for (int n = begin; n < end; ++n)
            {
                const auto out = pass.process (Stereo::of (l[n], r[n]));
                r[n] = out.right();
                l[n] = out.left();
            }

            // Writes the lift states back. A mono pass leaves the right channel's states as they
            // were.
            pass.finish (stereo);
        });
    }, amount);
}
} // namespace kiro::engine
