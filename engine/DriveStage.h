#pragma once

#include "engine/ConversionCache.h"
#include "engine/EngineMath.h"
#include "engine/StereoBiquad.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kiro::engine
{
/** The drive stage's values for one drive amount (0..1): the waveform gain
    per channel (with its drift), its inverse, the blend of the curve and the
    make-up gain. */
struct DriveValues
{
    float gain[2];
    float inverse[2];
    float blend;
    float makeUp;
};

/** 1 + 6.825 d^2: the waveform gain ahead of the curve. */
inline float driveGain (float amount) noexcept { return 1.0f + 6.825f * amount * amount; }

/** 1.5 dB of make-up at full drive. */
inline float driveMakeUpDb (float amount) noexcept { return 1.5f * amount; }

/** The curve w (w^2 + 50) / (16 w^2 + 50): slope 1 at 0, tending to w / 16,
    so peaks are pressed down rather than clipped. */
template <typename Sample>
inline Sample driveCurve (Sample w) noexcept
{
    const auto w2 = w * w;
    return w * (w2 + 50.0f) / (16.0f * w2 + 50.0f);
}

inline DriveValues driveValuesFor (float amount, float driftL, float driftR, float driveBlendScale, float makeUp) noexcept
{
    const auto gain = driveGain (amount);
    DriveValues values {};
    values.gain[0] = gain * driftL;
    values.gain[1] = gain * driftR;
    values.inverse[0] = 1.0f / (values.gain[0] + 1.0e-9f);
    values.inverse[1] = 1.0f / (values.gain[1] + 1.0e-9f);
    values.blend = std::clamp (driveBlendScale * amount * amount, 0.0f, 1.0f);
    values.makeUp = makeUp;
    return values;
}

/** A normalised soft compressor of the waveform with make-up gain, followed
    by a +3 dB lift at 60 Hz blended in with the drive. */
class DriveStage
{
public:
    /** Designs the 60 Hz filters for the sample rate; states cleared. */
    void prepare (double sampleRate) noexcept;

    /** Once per block from the drive smoother's current value. Inputs equal
        to the last block's give its values again, without their divisions. */
    void updateBlock (float amount, float driftL, float driftR, float driveBlendScale) noexcept
    {
        const BlockInputs inputs { amount, driftL, driftR, driveBlendScale };

        if (inputs == lastInputs)
            return;

        lastInputs = inputs;
        const auto makeUp = makeUpCache.get (driveMakeUpDb (amount), decibelsToGain);
        blockValues = driveValuesFor (amount, driftL, driftR, driveBlendScale, makeUp);
    }

    const DriveValues& getBlockValues() const noexcept { return blockValues; }

    /** Per-sample values while the drive ramps. */
    static DriveValues valuesFor (float amount, float driftL, float driftR, float driveBlendScale) noexcept
    {
        return driveValuesFor (amount, driftL, driftR, driveBlendScale, decibelsToGain (driveMakeUpDb (amount)));
    }

    void reset() noexcept { lift.clearStates(); }

    /** Both channels, the 60 Hz lift's states in registers for one pass. */
    class StereoPass
    {
    public:
        explicit StereoPass (DriveStage& owner) noexcept : stage (&owner), liftFilter (owner.lift) {}

        /** One frame; liftBlend is clamp(s3 x drive, 0, 1). */
        Stereo process (Stereo v, const DriveValues& values, float liftBlend) noexcept
        {
            return process (v, Lanes::of (values, liftBlend));
        }

        /** The values as lanes, made once for a block in which the drive holds still. */
        struct Lanes
        {
            Stereo gain, inverse, blend, makeUp, liftBlend;

            static Lanes of (const DriveValues& values, float liftBlend) noexcept
            {
                return { Stereo::of (values.gain[0], values.gain[1]), Stereo::of (values.inverse[0], values.inverse[1]),
                         Stereo::all (values.blend), Stereo::all (values.makeUp), Stereo::all (liftBlend) };
            }
        };

        Stereo process (Stereo v, const Lanes& lanes) noexcept
        {
            const auto shaped = lanes.makeUp * (v + lanes.blend * (lanes.inverse * driveCurve (lanes.gain * v) - v));
            const auto lifted = liftFilter.process (shaped);
            return shaped + lanes.liftBlend * (lifted - shaped);
        }

        void finish (bool stereoBlock) noexcept { stage->lift.takeStates (liftFilter, stereoBlock); }

    private:
        DriveStage* stage;
        StereoBiquad liftFilter;
    };

private:
    /** What the block values are made from; NaN at first, which matches nothing. */
    struct BlockInputs
    {
        float amount = std::numeric_limits<float>::quiet_NaN();
        float driftL = 0.0f, driftR = 0.0f, blendScale = 0.0f;

        bool operator== (const BlockInputs& other) const noexcept
        {
            return amount == other.amount && driftL == other.driftL && driftR == other.driftR
                && blendScale == other.blendScale;
        }
    };

    StereoBiquad lift; // kept in the lanes a pass runs it in
    ConversionCache makeUpCache;
    DriveValues blockValues {};
    BlockInputs lastInputs;
};
} // namespace kiro::engine
