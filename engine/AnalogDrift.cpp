#include "engine/AnalogDrift.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
    // The framework Random's step and its draws (nextFloat, nextInt (3),
    // nextBool) from the stepped seed.
    std::uint64_t nextSeed (std::uint64_t seed) noexcept { return (seed * 0x5deece66dULL + 11u) & 0xffffffffffffULL; }

    // Two steps at once, (a^2) seed + (a c + c) modulo 2^48: a draw's second
    // step need not wait for its first.
    std::uint64_t seedAfterTwo (std::uint64_t seed) noexcept
    {
        constexpr auto a = 0x5deece66dULL;
        return (seed * (a * a) + (a * 11u + 11u)) & 0xffffffffffffULL;
    }
    std::uint32_t bitsOf (std::uint64_t seed) noexcept { return (std::uint32_t) (seed >> 16); }

    float floatOf (std::uint64_t seed) noexcept
    {
        const auto result = (float) bitsOf (seed) / 4294967296.0f;
        return result == 1.0f ? 1.0f - std::numeric_limits<float>::epsilon() : result;
    }

    // The generator's step taken twice when `twice`, else left where it is:
    // one multiply whose factors the flag looks up, rather than a select on
    // the seed's chain.
    std::uint64_t seedAfterTwoIf (bool twice, std::uint64_t seed) noexcept
    {
        constexpr auto a = 0x5deece66dULL;
        static constexpr std::uint64_t factors[] { 1u, a * a };
        static constexpr std::uint64_t increments[] { 0u, a * 11u + 11u };
        return (seed * factors[twice] + increments[twice]) & 0xffffffffffffULL;
    }

    int belowThreeOf (std::uint64_t seed) noexcept { return (int) (((std::uint64_t) bitsOf (seed) * 3u) >> 32); }
    bool boolOf (std::uint64_t seed) noexcept { return (bitsOf (seed) & 0x40000000u) != 0; }

    /** A hold's next count: drawn anew (0 to 2) from the seed after the draw
        when drawing, else one block less; kept by a mask the draw looks up. */
    int nextHold (int hold, bool drawing, std::uint64_t seedAfterDraw) noexcept
    {
        static constexpr std::uint32_t keptIfDrawing[] { 0u, ~0u };
        return hold - 1 + (int) ((std::uint32_t) (belowThreeOf (seedAfterDraw) + 1) & keptIfDrawing[drawing]);
    }

    /** `ifPicked` when picked, else `otherwise`, chosen by their bits: a
        compiler keeps a plain ?: as a branch, and this one is a coin toss. */
    template <typename Value, typename Bits>
    Value pickBits (bool picked, Value ifPicked, Value otherwise) noexcept
    {
        static_assert (sizeof (Value) == sizeof (Bits));
        Bits a {}, b {};
        std::memcpy (&a, &ifPicked, sizeof (a));
        std::memcpy (&b, &otherwise, sizeof (b));
        const auto mask = (Bits) 0 - (Bits) picked;
        const Bits chosen = (a & mask) | (b & ~mask);
        Value result {};
        std::memcpy (&result, &chosen, sizeof (result));
        return result;
    }
} // namespace

AnalogDrift::AnalogDrift()
{
    updateGlides();
}

void AnalogDrift::Modulator::advance (std::uint64_t& seed, float glide) noexcept
{
    // Whether a hold of 0 to 2 blocks ran out is a coin toss to a branch:
    // both outcomes are worked out and the one that applies is taken.
    const auto drawing = holdBlocks <= 0;
    const auto targetSeed = nextSeed (seed);
    const auto holdSeed = seedAfterTwoIf (drawing, seed);
    const auto drawnTarget = 1.0f + depth * (2.0f * floatOf (targetSeed) - 1.0f);

    target = pickBits<float, std::uint32_t> (drawing, drawnTarget, target);
    holdBlocks = nextHold (holdBlocks, drawing, holdSeed);
    seed = holdSeed;

    value = value + (1.0f - glide) * (target - value);

    const auto lowest = 1.0f - 5.0f * depth;
    const auto highest = 1.0f + 5.0f * depth;
    value = value < lowest ? lowest : std::min (value, highest);
}

void AnalogDrift::Modulator::advanceAtDepthZero (std::uint64_t& seed) noexcept
{
    // A drawn target is then exactly 1 and the value is held at 1; only the
    // draws and the holds move on, as in advance.
    const auto drawing = holdBlocks <= 0;
    seed = seedAfterTwoIf (drawing, seed);
    target = pickBits<float, std::uint32_t> (drawing, 1.0f, target);
    holdBlocks = nextHold (holdBlocks, drawing, seed);
    value = 1.0f;
}

float AnalogDrift::glideCoefficient (float timeMs, int blockSizeSamples, double rate) noexcept
{
    return (float) std::exp (-(double) blockSizeSamples / std::max ((double) timeMs * 0.001 * rate, 1.0));
}

void AnalogDrift::prepare (double newSampleRate, int samplesPerBlock) noexcept
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    blockSize = std::max (samplesPerBlock, 1);

    random.setSeed ((juce::int64) seed);
    random.setSeedRandomly();
    seed = (std::uint64_t) random.getSeed();

    static constexpr float baseMs[] { 6.0f, 4.0f, 4.0f, 3.0f, 6.0f, 8.0f };
    static constexpr float spreadMs[] { 4.0f, 4.0f, 4.0f, 3.0f, 6.0f, 4.0f };

    for (size_t i = 0; i < modulators.size(); ++i)
    {
        seed = nextSeed (seed);
        modulators[i].timeMs = std::max (baseMs[i] + spreadMs[i] * floatOf (seed), 1.0f);
    }

    for (auto& modulator : modulators)
    {
        modulator.value = modulator.target = 1.0f;
        modulator.holdBlocks = 0;
    }

    updateGlides();
}

void AnalogDrift::updateGlides() noexcept
{
    for (size_t i = 0; i < modulators.size(); ++i)
        glides[i] = glideCoefficient (modulators[i].timeMs, blockSize, sampleRate);
}

void AnalogDrift::nextBlock (DriftValues& out, bool dualMono, float drive) noexcept
{
    out = DriftValues {};

    // The usual block at drive 0, apart from the rest: it then saves no registers.
    if (drive <= 0.0f && neutralBlocks >= blocksUntilSettled && dualMono == neutralDualMono)
        advanceSettledHolds (dualMono);
    else
        advanceUnsettled (out, dualMono, drive);
}

void AnalogDrift::advanceUnsettled (DriftValues& out, bool dualMono, float drive) noexcept
{
    const auto d = juce::jlimit (0.0f, 1.0f, drive) * (dualMono ? 0.003f : 0.0003f);

    if (d == 0.0f)
    {
        neutralBlocks = dualMono == neutralDualMono ? neutralBlocks + 1 : 1;
        neutralDualMono = dualMono;

        // Every value is exactly neutral (the record as filled above, the
        // offsets of 1 and of its mirror both 0 dB); the draws still move on.
        for (auto& modulator : modulators)
            modulator.depth = 0.0f;

        for (auto index : { 0, 3, 4, 5 })
            modulators[(size_t) index].advanceAtDepthZero (seed);

        if (dualMono)
            for (auto index : { 1, 2 })
                modulators[(size_t) index].advanceAtDepthZero (seed);

        seed = seedAfterTwo (seed); // the two mirror draws
        return;
    }

    neutralBlocks = 0;
    static constexpr float depthScale[] { 1.0f, 1.0f, 1.0f, 0.8f, 0.6f, 0.5f };

    for (size_t i = 0; i < modulators.size(); ++i)
        modulators[i].depth = std::max (d * depthScale[i], 0.0f);

    for (auto index : { 0, 3, 4, 5 })
        modulators[(size_t) index].advance (seed, glides[(size_t) index]);

    if (dualMono)
        for (auto index : { 1, 2 })
            modulators[(size_t) index].advance (seed, glides[(size_t) index]);

    const auto left = modulators[dualMono ? 1 : 0].value;
    const auto right = modulators[dualMono ? 2 : 0].value;

    out.inputDriftL = out.driveDriftL = out.sidechainDriftL = out.transformerDriftL = left;
    out.inputDriftR = out.driveDriftR = out.sidechainDriftR = out.transformerDriftR = right;
    out.outputDrift = modulators[3].value;
    out.releaseDrift = converted (releaseDrift, modulators[5].value, [] (float x) { return std::pow (x, 0.3f); });

    const auto mirroredUnlessDrawn = [this] (float value)
    {
        seed = nextSeed (seed);
        return boolOf (seed) ? value : 2.0f - value;
    };
    out.spareOffsetDb = converted (spareOffset, mirroredUnlessDrawn (modulators[4].value), toDecibelOffset);
    out.thresholdOffsetDb = converted (thresholdOffset, mirroredUnlessDrawn (modulators[3].value), toDecibelOffset);
}

void AnalogDrift::advanceSettledHolds (bool dualMono) noexcept
{
    // advanceAtDepthZero without the target and value it would set to what
    // they are; the seed stays in a register across the modulators.
    auto stepped = seed;
    const auto advance = [&stepped] (Modulator& modulator)
    {
        const auto drawing = modulator.holdBlocks <= 0;
        stepped = seedAfterTwoIf (drawing, stepped);
        modulator.holdBlocks = nextHold (modulator.holdBlocks, drawing, stepped);
    };

    for (auto index : { 0, 3, 4, 5 })
        advance (modulators[(size_t) index]);

    if (dualMono)
        for (auto index : { 1, 2 })
            advance (modulators[(size_t) index]);

    seed = seedAfterTwo (stepped); // the two mirror draws
}

float AnalogDrift::converted (LastConversion& last, float argument, float (*conversion) (float)) noexcept
{
    if (! (argument == last.argument))
        last = { argument, conversion (argument) };

    return last.result;
}

float AnalogDrift::toDecibelOffset (float x) noexcept
{
    x = x < 0.5f ? 0.5f : std::min (x, 2.0f);
    const auto decibels = std::max (20.0f * std::log10 (x), -100.0f);
    return juce::jlimit (-0.02f, 0.02f, decibels);
}
