#pragma once

#include "engine/DriftValues.h"

#include <juce_core/juce_core.h>

#include <cstdint>

/** Once per audio block, twelve small modulation values that make gains,
    side-chain level, release time and threshold wander like the component
    tolerances of an analogue unit. The depth follows drive: at drive 0 every
    value is exactly neutral. */
class AnalogDrift
{
public:
    struct Modulator
    {
        float value = 1.0f;
        float target = 1.0f;
        float timeMs = 6.0f;    // glide time constant
        float depth = 0.0003f;  // +/- range of new targets around 1
        int holdBlocks = 0;     // blocks until the next target

        /** One block: maybe a new target (drawn from the generator's state),
            then a glide toward it by the block's coefficient,
            then the value held within 1 +/- 5 depth. */
        void advance (std::uint64_t& generator, float glide) noexcept;
    };

    AnalogDrift();

    /** Re-seeds from the clock, so the drift differs from run to run. */
    void prepare (double newSampleRate, int samplesPerBlock) noexcept;

    /** Audio thread, once per block; drive is limited to 0..1 here as well. */
    void nextBlock (DriftValues& out, bool dualMono, float drive) noexcept;

    /** A modulator value as a dB offset: the argument held to 0.5..2, the
        result to +/-0.02 dB. */
    static float toDecibelOffset (float x) noexcept;

    const Modulator& getModulator (int index) const noexcept { return modulators[(size_t) index]; }

private:
    /** A remembered conversion of a modulator value: at drive 0 the values
        sit at 1 block after block. */
    struct LastConversion
    {
        float argument = 1.0f;
        float result = 0.0f;
    };

    void updateGlides() noexcept;
    static float converted (LastConversion& last, float argument, float (*conversion) (float)) noexcept;

    // The framework's generator seeds; its 48-bit steps run inline on `seed`.
    juce::Random random;
    std::uint64_t seed = 0xFEED5EEDu;
    double sampleRate = 44100.0;
    int blockSize = 64;
    std::array<Modulator, 6> modulators;
    // The modulators' glide coefficients for the block size: exp(-blockSize / max(timeMs x 0.001 x fs, 1)).
    std::array<float, 6> glides {};
    LastConversion releaseDrift { 1.0f, 1.0f }, spareOffset, thresholdOffset;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AnalogDrift)
};
