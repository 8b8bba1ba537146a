#pragma once

#include "engine/BiquadDesign.h"
#include "engine/EngineMath.h"
#include "engine/StereoBiquad.h"

#include <algorithm>

namespace kiro::engine
{
/** A block's settings of the drive: the drift of each channel's waveform
    gain and the compressor type's blend scales. */
struct DriveSettings
{
    float driftL = 1.0f, driftR = 1.0f;
    float driveBlendScale = 0.0f; // s1, the curve's
    float liftBlendScale = 0.0f;  // s3, the 60 Hz lift's
};

/** The drive stage's values for one drive amount (0..1): the waveform gain
    per channel (with its drift), its inverse, the blends of the curve and of
    the lift, and the make-up gain. */
struct DriveValues
{
    float gain[2];
    float inverse[2];
    float blend;
    float liftBlend;
    float makeUp;
};

/** The curve w (w^2 + 50) / (16 w^2 + 50): slope 1 at 0, tending to w / 16,
    so peaks are pressed down rather than clipped. */
template <typename Sample>
inline Sample driveCurve (Sample w) noexcept
{
    const auto w2 = w * w;
    return w * (w2 + 50.0f) / (16.0f * w2 + 50.0f);
}

/** A normalised soft compressor of the waveform with make-up gain, followed
    by a +3 dB lift at 60 Hz blended in with the drive. */
class DriveStage
{
public:
    /** Designs the 60 Hz filters for the sample rate; states cleared. */
    void prepare (double sampleRate) noexcept { lift = StereoBiquad (makePeakBiquad (sampleRate, 60.0, 0.707, 3.0f)); }

    void reset() noexcept { lift.clearStates(); }

    /** The values of one drive amount. */
    static DriveValues valuesFor (float amount, const DriveSettings& settings) noexcept
    {
        const auto gain = 1.0f + 6.825f * amount * amount;
        DriveValues values {};
        values.gain[0] = gain * settings.driftL;
        values.gain[1] = gain * settings.driftR;
        values.inverse[0] = 1.0f / (values.gain[0] + 1.0e-9f);
        values.inverse[1] = 1.0f / (values.gain[1] + 1.0e-9f);
        values.blend = std::clamp (settings.driveBlendScale * amount * amount, 0.0f, 1.0f);
        values.liftBlend = std::clamp (settings.liftBlendScale * amount, 0.0f, 1.0f);
        values.makeUp = decibelsToGain (1.5f * amount);
        return values;
    }

    /** A run of frames at one drive amount's values, on a copy of the lift's
        states that finish() writes back. */
    class Pass
    {
    public:
        Pass (DriveStage& owner, const DriveValues& values) noexcept
            : gain (Stereo::of (values.gain[0], values.gain[1])),
              inverse (Stereo::of (values.inverse[0], values.inverse[1])), blend (Stereo::all (values.blend)),
              makeUp (Stereo::all (values.makeUp)), liftBlend (Stereo::all (values.liftBlend)), liftFilter (owner.lift)
        {
        }

        Stereo process (Stereo v) noexcept
        {
            const auto shaped = makeUp * (v + blend * (inverse * driveCurve (gain * v) - v));
            const auto lifted = liftFilter.process (shaped);
            return shaped + liftBlend * (lifted - shaped);
        }

        /** A mono pass leaves the right channel's states alone. */
        void finish (bool stereo) noexcept { liftFilter.finish (stereo); }

    private:
        Stereo gain, inverse, blend, makeUp, liftBlend;
        StereoBiquad::Pass liftFilter;
    };

private:
    StereoBiquad lift; // both channels' 60 Hz lift
};
} // namespace kiro::engine
