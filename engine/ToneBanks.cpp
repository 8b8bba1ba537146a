#include "engine/ToneBanks.h"

#include "engine/BiquadDesign.h"
#include "engine/EngineMath.h"
#include "engine/VectorPath.h"

#include <algorithm>
#include <cmath>

namespace kiro::engine
{
namespace
{
    // False where either value is not finite: the NaN of a bank never designed, say.
    bool isUnchanged (float last, float next) noexcept { return std::abs (last - next) <= 1.0e-6f; }

    /** The framework's shelf design for a band: frequency (at most 0.49 fs), Q
        and gain factor for the settings; a gain of -100 dB or below becomes 0. */
    BiquadCoefficients designToneBand (double sampleRate, ToneBand band, const ToneSettings& settings) noexcept
    {
        const auto shelf = [sampleRate] (bool high, double frequencyHz, double q, float decibels)
        {
            const auto f = biquadDesignFrequency (frequencyHz, sampleRate);
            const auto gain = decibels <= -100.0f ? 0.0f : decibelsToGain (decibels);
            return BiquadCoefficients::from (high ? juce::IIRCoefficients::makeHighShelf (sampleRate, f, q, gain)
                                                  : juce::IIRCoefficients::makeLowShelf (sampleRate, f, q, gain));
        };

        switch (band)
        {
            case lowShelf110:   return shelf (false, 110.0, 0.707, settings.depthDb);
            case lowShelf550:   return shelf (false, 550.0, 0.55, -settings.tiltDb / 2.0f);
            case highShelf550:  return shelf (true, 550.0, 0.55, settings.tiltDb / 2.0f);
            case highShelf3000:
            case numToneBands:  break;
        }

        return shelf (true, 3000.0, 0.5, settings.clarityDb);
    }
} // namespace

void ToneBanks::prepare (double newSampleRate, const ToneSettings& settings) noexcept
{
    sampleRate = newSampleRate;
    crossfade.prepare (sampleRate, 0.025);
    snapTo (settings);
}

void ToneBanks::snapTo (const ToneSettings& settings) noexcept
{
    designBank (0, settings);
    designBank (1, settings);
    crossfade.snapTo (0.0f);
    nextDesignIntoB = true;
    pending = false;
}

void ToneBanks::check (const ToneSettings& settings) noexcept
{
    const auto unchanged = isUnchanged (lastDesigned.tiltDb, settings.tiltDb)
                        && isUnchanged (lastDesigned.clarityDb, settings.clarityDb)
                        && isUnchanged (lastDesigned.depthDb, settings.depthDb);

    if (! unchanged)
    {
        lastDesigned = settings;
        pending = true;
    }

    // A move waits for the crossfade; a later one replaces it, so that the
    // banks never end on a move the controls have left.
    if (pending && ! crossfade.isRamping())
    {
        pending = false;
        designIdleBank (lastDesigned);
    }
}

void ToneBanks::filterBlock (float* left, float* right, int numSamples) noexcept
{
    const auto done = crossfade.isRamping() ? crossfadeBanks (left, right, numSamples) : 0;
    processBank (runningBank(), left + done, right != nullptr ? right + done : nullptr, numSamples - done);
}

int ToneBanks::crossfadeBanks (float* left, float* right, int numSamples) noexcept
{
    // Two flat banks pass every sample unchanged: the crossfade only steps.
    if (numRunningBands[0] == 0 && numRunningBands[1] == 0)
    {
        crossfade.skip (numSamples);
        return numSamples;
    }

    auto done = 0;

    // Both banks filter the block's samples, in chunks, and their outputs
    // are blended by the crossfade's steps.
    while (done < numSamples && crossfade.isRamping())
    {
        constexpr int chunk = 64;
        float shares[chunk], fadedL[chunk], fadedR[chunk];
        auto length = 0;

        for (; length < chunk && done + length < numSamples && crossfade.isRamping(); ++length)
            shares[length] = crossfade.next();

        auto* chunkL = left + done;
        auto* chunkR = right != nullptr ? right + done : nullptr;
        std::copy (chunkL, chunkL + length, fadedL);
        if (chunkR != nullptr)
            std::copy (chunkR, chunkR + length, fadedR);

        processBank (0, chunkL, chunkR, length);
        processBank (1, fadedL, chunkR != nullptr ? fadedR : nullptr, length);

        for (int n = 0; n < length; ++n)
        {
            chunkL[n] = chunkL[n] + shares[n] * (fadedL[n] - chunkL[n]);
            if (chunkR != nullptr)
                chunkR[n] = chunkR[n] + shares[n] * (fadedR[n] - chunkR[n]);
        }

        done += length;
    }

    return done;
}

void ToneBanks::processBank (int bank, float* left, float* right, int numSamples) noexcept
{
    const auto numBands = numRunningBands[bank];

    if (numBands == 0 || numSamples < 1)
        return;

    runVectorised<WideRounding::asBaseline> ([&]
    {
        StereoBiquad running[numToneBands];

        for (int i = 0; i < numBands; ++i)
            running[i] = filters[bank][runningBands[bank][i]];

        // A mono block writes its right lane to the left channel first, then the left lane over it.
        const auto* inRight = right != nullptr ? right : left;
        auto* outRight = right != nullptr ? right : left;

        for (int n = 0; n < numSamples; ++n)
        {
            auto x = Stereo::of (left[n], inRight[n]);

            for (int i = 0; i < numBands; ++i)
                x = running[i].process (x);

            outRight[n] = x.right();
            left[n] = x.left();
        }

        for (int i = 0; i < numBands; ++i)
            filters[bank][runningBands[bank][i]].takeStates (running[i], right != nullptr);
    });
}

void ToneBanks::reset() noexcept
{
    for (auto& bank : filters)
        for (auto& filter : bank)
            filter.clearStates();
}

void ToneBanks::designIdleBank (const ToneSettings& settings) noexcept
{
    const auto intoB = nextDesignIntoB;
    designBank (intoB ? 1 : 0, settings);
    crossfade.setTarget (intoB ? 1.0f : 0.0f);
    nextDesignIntoB = ! intoB;
}

void ToneBanks::designBank (int bank, const ToneSettings& settings) noexcept
{
    numRunningBands[bank] = 0;

    // Flat bands (0 dB) are left out of the running order: their states stay clear.
    for (const auto band : { lowShelf110, lowShelf550, highShelf550, highShelf3000 })
    {
        const auto coefficients = designToneBand (sampleRate, band, settings);
        filters[bank][band] = StereoBiquad (coefficients);

        if (! coefficients.isIdentity())
            runningBands[bank][numRunningBands[bank]++] = band;
    }

    ++designCount;
}
} // namespace kiro::engine
