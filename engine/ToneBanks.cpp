#include "engine/ToneBanks.h"

#include "engine/BiquadDesign.h"
#include "engine/EngineMath.h"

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

void ToneBanks::reset() noexcept
{
    for (auto& bank : states)
        for (auto& band : bank)
            for (auto& state : band)
                state.reset();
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
        coefficients[bank][band] = designToneBand (sampleRate, (ToneBand) band, settings);
        flat[bank][band] = coefficients[bank][band].isIdentity();

        for (auto& state : states[bank][band])
            state.reset();
    }

    ++designCount;
}
} // namespace kiro::engine
