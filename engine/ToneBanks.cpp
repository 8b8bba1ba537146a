#include "engine/ToneBanks.h"

#include "engine/BiquadDesign.h"
#include "engine/EngineMath.h"
#include "engine/VectorPath.h"

#include <cmath>

namespace kiro::engine
{
namespace
{
    float toneGainFactor (float decibels) noexcept
    {
        return decibels <= -100.0f ? 0.0f : decibelsToGain (decibels);
    }

    bool isUnchanged (float last, float next) noexcept
    {
        return std::isfinite (last) && std::abs (last - next) <= 1.0e-6f;
    }
} // namespace

BiquadCoefficients designToneBand (double sampleRate, ToneBand band, const ToneSettings& settings) noexcept
{
    const auto shelf = [sampleRate] (bool high, double frequencyHz, double q, float decibels)
    {
        const auto f = biquadDesignFrequency (frequencyHz, sampleRate);
        const auto gain = toneGainFactor (decibels);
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

        if (crossfade.isRamping())
        {
            pendingSettings = settings;
            pending = true;
        }
        else
        {
            designIdleBank (settings);
        }
    }

    if (pending && ! crossfade.isRamping())
    {
        pending = false;
        designIdleBank (pendingSettings);
    }
}

void ToneBanks::processRunningBank (int bank, float* left, float* right, int numSamples) noexcept
{
    const auto* bands = runningBands[bank];

    switch (numRunningBands[bank])
    {
        case 1:  processBands<1> (bank, bands, left, right, numSamples); break;
        case 2:  processBands<2> (bank, bands, left, right, numSamples); break;
        case 3:  processBands<3> (bank, bands, left, right, numSamples); break;
        case 4:  processBands<4> (bank, bands, left, right, numSamples); break;
        default: break;
    }
}

template <int numBands>
void ToneBanks::processBands (int bank, const ToneBand* bands, float* left, float* right, int numSamples) noexcept
{
    runVectorised<WideRounding::asBaseline> ([&]
    {
        // Copies made and written back inside the loop's own function: the
        // stores to the channels cannot reach them, and nothing clears them first.
        StereoBiquad running[numBands];

        for (int i = 0; i < numBands; ++i)
            running[i] = filters[bank][bands[i]];

        // A mono block writes its right lane to the left channel first, then the left lane over it.
        const auto* inRight = right != nullptr ? right : left;
        auto* outRight = right != nullptr ? right : left;

        for (int n = 0; n < numSamples; ++n)
        {
            auto x = Stereo::of (left[n], inRight[n]);

            for (auto& filter : running)
                x = filter.process (x);

            outRight[n] = x.right();
            left[n] = x.left();
        }

        for (int i = 0; i < numBands; ++i)
            filters[bank][bands[i]].takeStates (running[i], right != nullptr);
    });
}

void ToneBanks::processCrossfade (float* left, float* right, int numSamples) noexcept
{
    StereoPass pass (*this);

    for (int n = 0; n < numSamples; ++n)
    {
        const auto y = pass.process (Stereo::of (left[n], right != nullptr ? right[n] : left[n]), nextStep());
        left[n] = y.left();
        if (right != nullptr)
            right[n] = y.right();
    }

    pass.finish (right != nullptr);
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
    for (int band = 0; band < numToneBands; ++band)
    {
        const auto coefficients = designToneBand (sampleRate, (ToneBand) band, settings);
        filters[bank][band] = StereoBiquad (coefficients);
        flat[bank][band] = coefficients.isIdentity();
    }

    numRunningBands[bank] = 0;
    for (const auto band : { lowShelf110, lowShelf550, highShelf550, highShelf3000 })
        if (! flat[bank][band])
            runningBands[bank][numRunningBands[bank]++] = band;

    ++designCount;
}
} // namespace kiro::engine
