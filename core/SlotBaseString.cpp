/*
 * Converts a slot's reference values to and from the base string. makeBaseString writes every
 * tracked id in bit order. Both parsers map ids through trackedParameterIndex and values through
 * limitToUnit. The lenient one starts from zeros and keeps whatever it can read, while the strict
 * one fills a copy of the caller's values and writes it back only when the whole string passes.
 */
#include "core/SlotBaseString.h"

#include "parameters/ParameterIds.h"
#include "core/PresetXml.h"

#include <cmath>

namespace kiro
{
int trackedParameterIndex (const juce::String& id) noexcept
{
    // Linear scan with exact comparison, so "InputGain" does not match "inputGain".
    for (int i = 0; i < numTrackedParameters; ++i)
        if (id == ids::KiroParameterIds[(size_t) i])
            return i;

    return -1;
}

float limitToUnit (double value) noexcept
{
    // NaN would pass jlimit unchanged, so it is mapped to 0 first.
    if (std::isnan (value))
        return 0.0f;

    return (float) juce::jlimit (0.0, 1.0, value);
}

juce::String makeBaseString (const SlotReferenceValues& values)
{
    juce::String text;
    text.preallocateBytes (32 * (size_t) numTrackedParameters);

    for (int i = 0; i < numTrackedParameters; ++i)
        text << ids::KiroParameterIds[(size_t) i] << "=" << juce::String ((double) values[(size_t) i], 9) << ";";

    return text;
}

bool parseLenientBaseString (const juce::String& text, SlotReferenceValues& values)
{
    values.fill (0.0f);

    if (text.trim().isEmpty())
        return false;

    auto hasBase = false;

    for (const auto& piece : juce::StringArray::fromTokens (text, ";", ""))
    {
        const auto p = piece.indexOfChar ('=');
        // Pieces without '=' or with an empty id are skipped; getDoubleValue reads unparseable
        // text as 0.
        if (p <= 0)
            continue;

        const auto index = trackedParameterIndex (piece.substring (0, p).trim());
        if (index < 0)
            continue;

        values[(size_t) index] = limitToUnit (piece.substring (p + 1).trim().getDoubleValue());
        hasBase = true;
    }

    return hasBase;
}

bool parseStrictBaseString (const juce::String& text, SlotReferenceValues& values)
{
    // A copy is filled so that a refusal leaves values untouched.
    auto parsed = values;
    std::array<bool, numTrackedParameters> given {};

    for (const auto& piece : juce::StringArray::fromTokens (text, ";", ""))
    {
        // Blank pieces, such as the one after a trailing ';', are ignored.
        if (piece.trim().isEmpty())
            continue;

        const auto p = piece.indexOfChar ('=');
        if (p < 1)
            return false;

        double number = 0.0;
        // The number is checked before the id, so a bad number refuses the base even for an
        // unknown id.
        if (! parseStrictNumber (piece.substring (p + 1), number))
            return false;

        const auto index = trackedParameterIndex (piece.substring (0, p).trim());
        if (index < 0)
            continue;

        const auto v = limitToUnit (number);
        // Repeats are compared after limiting, so 1.5 and 1 both become 1 and count as equal.
        if (given[(size_t) index] && parsed[(size_t) index] != v)
            return false;

        parsed[(size_t) index] = v;
        given[(size_t) index] = true;
    }

    // A string that names only unknown ids is refused.
    if (std::find (given.begin(), given.end(), true) == given.end())
        return false;

    values = parsed;
    return true;
}
} // namespace kiro
