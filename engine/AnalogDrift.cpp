/*
 * Produces the per-block drift values from six Modulator objects, each gliding toward random
 * targets drawn from one shared 48-bit generator state held in seed. nextBlock sets every depth
 * from drive, advances modulators 0, 3, 4 and 5 every block and 1 and 2 only in dual mono, then
 * maps the values into DriftValues. Because all draws come from the same state, the order of the
 * advances and draws fixes the whole stream. prepare sets the sample rate and block size, reseeds,
 * draws each glide time and recomputes the glide coefficients.
 */
#include "engine/AnalogDrift.h"

#include <cmath>
#include <limits>

namespace
{
    // The framework Random's step and its draws (nextFloat, nextInt (3),
    // nextBool) from the stepped seed.
    std::uint64_t nextSeed (std::uint64_t seed) noexcept { return (seed * 0x5deece66dULL + 11u) & 0xffffffffffffULL; }
    // The top 32 of the 48 state bits form the draw.
    std::uint32_t bitsOf (std::uint64_t seed) noexcept { return (std::uint32_t) (seed >> 16); }

    float floatOf (std::uint64_t seed) noexcept
    {
        // Dividing by 2^32 gives [0, 1), but float rounding can reach exactly 1, which is pulled
        // just below.
        const auto result = (float) bitsOf (seed) / 4294967296.0f;
        return result == 1.0f ? 1.0f - std::numeric_limits<float>::epsilon() : result;
    }

    // The high word of draw x 3 is 0, 1 or 2, so a target is held for up to two more blocks.
    int belowThreeOf (std::uint64_t seed) noexcept { return (int) (((std::uint64_t) bitsOf (seed) * 3u) >> 32); }
    bool boolOf (std::uint64_t seed) noexcept { return (bitsOf (seed) & 0x40000000u) != 0; }
} // namespace

AnalogDrift::AnalogDrift()
{
    updateGlides();
}

void AnalogDrift::Modulator::advance (std::uint64_t& generator, float glide) noexcept
{
    // A new target is drawn only once the hold has run out, using two generator steps: one for the
    // target and one for the hold.
    if (holdBlocks > 0)
    {
        --holdBlocks;
    }
    else
    {
        generator = nextSeed (generator);
        // The target lies within 1 +/- depth; with depth 0.003 and a draw of 0.75 it is 1 + 0.003
        // x 0.5 = 1.0015.
        target = 1.0f + depth * (2.0f * floatOf (generator) - 1.0f);
        generator = nextSeed (generator);
        holdBlocks = belowThreeOf (generator);
    }

    // A one-pole glide: with 64-sample blocks, 6 ms at 48 kHz is 288 samples, glide = exp(-64/288)
    // ~ 0.80, so the value covers about 20% of the gap per block.
    value = value + (1.0f - glide) * (target - value);

    // At depth 0 this holds the value at exactly 1.
    const auto lowest = 1.0f - 5.0f * depth;
    const auto highest = 1.0f + 5.0f * depth;
    value = value < lowest ? lowest : std::min (value, highest);
}

void AnalogDrift::prepare (double newSampleRate, int samplesPerBlock) noexcept
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    blockSize = std::max (samplesPerBlock, 1);

    // The framework generator is seeded with the current state, randomised, and its seed becomes
    // the new inline state.
    random.setSeed ((juce::int64) seed);
    random.setSeedRandomly();
    seed = (std::uint64_t) random.getSeed();

    // Each modulator's time constant is base + spread x [0, 1) ms, e.g. modulator 3 gets 3 to 6
    // ms, and never less than 1 ms.
    static constexpr float baseMs[] { 6.0f, 4.0f, 4.0f, 3.0f, 6.0f, 8.0f };
    static constexpr float spreadMs[] { 4.0f, 4.0f, 4.0f, 3.0f, 6.0f, 4.0f };

    for (size_t i = 0; i < modulators.size(); ++i)
    {
        seed = nextSeed (seed);
        modulators[i].timeMs = std::max (baseMs[i] + spreadMs[i] * floatOf (seed), 1.0f);
        // Values restart at neutral with no hold, so the first block after prepare draws a fresh
        // target.
        modulators[i].value = modulators[i].target = 1.0f;
        modulators[i].holdBlocks = 0;
    }

    updateGlides();
}

void AnalogDrift::updateGlides() noexcept
{
    for (size_t i = 0; i < modulators.size(); ++i)
        glides[i] = (float) std::exp (-(double) blockSize / std::max ((double) modulators[i].timeMs * 0.001 * sampleRate, 1.0));
}

void AnalogDrift::nextBlock (DriftValues& out, bool dualMono, float drive) noexcept
{
    // Drive 1 gives depth 0.003 in dual mono and 0.0003 otherwise; drive 0 gives depth 0, which
    // holds every value at exactly 1.
    const auto d = juce::jlimit (0.0f, 1.0f, drive) * (dualMono ? 0.003f : 0.0003f);
    static constexpr float depthScale[] { 1.0f, 1.0f, 1.0f, 0.8f, 0.6f, 0.5f };

    for (size_t i = 0; i < modulators.size(); ++i)
        modulators[i].depth = std::max (d * depthScale[i], 0.0f);

    for (auto index : { 0, 3, 4, 5 })
        modulators[(size_t) index].advance (seed, glides[(size_t) index]);

    if (dualMono)
        for (auto index : { 1, 2 })
            modulators[(size_t) index].advance (seed, glides[(size_t) index]);

    // Linked channels share modulator 0; dual mono uses 1 for the left and 2 for the right.
    const auto left = modulators[dualMono ? 1 : 0].value;
    const auto right = modulators[dualMono ? 2 : 0].value;

    out.inputDriftL = out.driveDriftL = out.sidechainDriftL = out.transformerDriftL = left;
    out.inputDriftR = out.driveDriftR = out.sidechainDriftR = out.transformerDriftR = right;
    out.outputDrift = modulators[3].value;
    // x^0.3 compresses the release drift; its remembered pair starts at {1, 1} because 1^0.3 is 1.
    out.releaseDrift = converted (releaseDrift, modulators[5].value, [] (float x) { return std::pow (x, 0.3f); });

    // Each call takes one more draw and either keeps the value or mirrors it about 1 (1.002
    // becomes 0.998), so the two offsets are not tied to the gains they share a modulator with.
    const auto mirroredUnlessDrawn = [this] (float value)
    {
        seed = nextSeed (seed);
        return boolOf (seed) ? value : 2.0f - value;
    };
    out.spareOffsetDb = converted (spareOffset, mirroredUnlessDrawn (modulators[4].value), toDecibelOffset);
    out.thresholdOffsetDb = converted (thresholdOffset, mirroredUnlessDrawn (modulators[3].value), toDecibelOffset);
}

float AnalogDrift::converted (LastConversion& last, float argument, float (*conversion) (float)) noexcept
{
    // The conversion runs only when the argument changed; at drive 0 the argument stays at 1, so
    // pow and log10 are skipped block after block.
    if (! (argument == last.argument))
        last = { argument, conversion (argument) };

    return last.result;
}

float AnalogDrift::toDecibelOffset (float x) noexcept
{
    // With an argument of 1.0015, 20 x log10 gives about 0.013 dB; 1.003 gives about 0.026 dB,
    // which is held to 0.02.
    x = x < 0.5f ? 0.5f : std::min (x, 2.0f);
    const auto decibels = std::max (20.0f * std::log10 (x), -100.0f);
    return juce::jlimit (-0.02f, 0.02f, decibels);
}
