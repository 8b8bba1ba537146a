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
    forEachRun (numSamples, [&] (int begin, int end, float drive)
    {
        if (drive > amountActivityFloor)
            process (left, right, begin, end, valuesFor (drive, settings));
    }, amount);
}

void DriveStage::process (float* left, float* right, int begin, int end, const DriveValues& values) noexcept
{
    const auto stereo = right != nullptr;

    // Mono: the right lane is written first, so that the left one stays.
    runVectorised<WideRounding::asBaseline> ([this, l = left, r = stereo ? right : left, begin, end, stereo, values]
    {
        const auto gain = Stereo::of (values.gain[0], values.gain[1]);
        const auto inverse = Stereo::of (values.inverse[0], values.inverse[1]);
        const auto blend = Stereo::all (values.blend);
        const auto makeUp = Stereo::all (values.makeUp);
        const auto liftBlend = Stereo::all (values.liftBlend);
        StereoBiquad::Pass liftFilter (lift);

        for (int n = begin; n < end; ++n)
        {
            const auto v = Stereo::of (l[n], r[n]);
            const auto shaped = makeUp * (v + blend * (inverse * driveCurve (gain * v) - v));
            const auto lifted = liftFilter.process (shaped);
            const auto out = shaped + liftBlend * (lifted - shaped);
            r[n] = out.right();
            l[n] = out.left();
        }

        lift.takeStates (liftFilter, stereo);
    });
}
} // namespace kiro::engine
