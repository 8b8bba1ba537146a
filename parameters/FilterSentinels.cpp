/*
 * Turns the output filters' values into on/off states and cutoffs, and the side-chain step into a
 * cutoff. Values are rounded by nearest first. An output high-pass below 10 Hz or a low-pass above
 * 20 kHz counts as off. Saved trees are upgraded once, then marked with a version property.
 */
#include "parameters/FilterSentinels.h"

#include "parameters/ParameterIds.h"
#include "parameters/ParameterText.h"

#include <juce_data_structures/juce_data_structures.h>

#include <cmath>

namespace kiro
{
float snapOutputHpf (float value) noexcept
{
    const auto r = nearest (value);
    // Below 10 Hz gives the off sentinel; above 20 kHz is capped at 20000.
    return r < 10.0f ? outputHpfOffValue : juce::jmin (r, 20000.0f);
}

float snapOutputLpf (float value) noexcept
{
    const auto r = nearest (value);
    return r > 20000.0f ? outputLpfOffValue : juce::jlimit (10.0f, 20000.0f, r);
}

bool isOutputHpfEnabled (float value) noexcept
{
    return nearest (value) >= 10.0f;
}

bool isOutputLpfEnabled (float value) noexcept
{
    return nearest (value) <= 20000.0f;
}

float outputHpfCutoffHz (float value) noexcept
{
    const auto r = nearest (value);
    return r < 10.0f ? 10.0f : juce::jmin (r, 20000.0f);
}

float outputLpfCutoffHz (float value, double sampleRate) noexcept
{
    const auto r = nearest (value);
    const auto cutoff = r > 20000.0f ? 20000.0f : juce::jlimit (10.0f, 20000.0f, r);
    // At 32000 Hz, a 20000 Hz setting becomes 15680 Hz.
    return juce::jmin (0.49f * (float) sampleRate, cutoff);
}

bool isSidechainHpfEnabled (float step) noexcept
{
    return nearestEven (step) > 0;
}

float sidechainHpfCutoffHz (float step) noexcept
{
    // The rounded step is held in 1..241, so cutoffs run from 10 to 250 Hz.
    return (float) (juce::jlimit (1, 241, nearestEven (step)) + 9);
}

namespace
{
    void readLegacyOffValues (juce::ValueTree& tree)
    {
        static const juce::Identifier param ("PARAM"), id ("id"), value ("value");

        if (tree.hasType (param) && tree.hasProperty (value))
        {
            const auto parameterId = tree[id].toString();
            const auto v = (double) tree[value];

            // A high-pass saved within 0.0001 of 10 Hz, or a low-pass within 0.0001 of 20 kHz, is
            // read as off and rewritten to the sentinel.
            if (parameterId == ids::outputHpf && std::abs (v - 10.0) <= 0.0001)
                tree.setProperty (value, (double) outputHpfOffValue, nullptr);
            else if (parameterId == ids::outputLpf && std::abs (v - 20000.0) <= 0.0001)
                tree.setProperty (value, (double) outputLpfOffValue, nullptr);
        }

        for (auto child : tree)
            readLegacyOffValues (child);
    }
} // namespace

void upgradeLegacyFilterValues (juce::ValueTree& tree)
{
    // A tree that already carries the version property is skipped, so it is never rewritten twice.
    if (! tree.isValid() || tree.hasProperty (ids::filterOffSentinelsVersion))
        return;

    readLegacyOffValues (tree);
    tree.setProperty (ids::filterOffSentinelsVersion, 1, nullptr);
}
} // namespace kiro
