#include "ui/widgets/DecimalText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace
{
// The accepted text in plain ASCII with '.' as the separator, or nothing.
std::optional<std::string> normalisedDecimalText (const juce::String& input)
{
    const auto text = input.trim();

    if (text.isEmpty())
        return std::nullopt;

    std::string normalised;
    auto points = 0;
    auto commas = 0;
    auto index = 0;

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++index)
    {
        const auto c = p.getAndAdvance();

        if (c >= '0' && c <= '9')
            normalised += static_cast<char> (c);
        else if ((c == '+' || c == '-') && index == 0)
            normalised += static_cast<char> (c);
        else if (c == '.' && ++points == 1)
            normalised += '.';
        else if (c == ',' && ++commas == 1)
            normalised += '.';
        else
            return std::nullopt;
    }

    if (points + commas > 1)
        return std::nullopt;

    return normalised;
}

// std::from_chars reads the "C" locale's format whatever the process's locale
// is; the checks around it keep the C library's acceptance: nothing converted,
// something left over, or a range error all fail.
std::optional<double> convertDecimal (const std::string& text)
{
    const auto hasSign = ! text.empty() && (text.front() == '+' || text.front() == '-');
    const auto* first = text.data() + (hasSign ? 1 : 0);
    const auto* last = text.data() + text.size();

    auto magnitude = 0.0;
    const auto result = std::from_chars (first, last, magnitude, std::chars_format::fixed);

    if (result.ec != std::errc() || result.ptr != last || ! std::isfinite (magnitude))
        return std::nullopt;

    // A non-zero number that only a subnormal double can hold is out of range too.
    if (magnitude != 0.0 && magnitude < std::numeric_limits<double>::min())
        return std::nullopt;

    return hasSign && text.front() == '-' ? -magnitude : magnitude;
}

// Cutting the text, not the double, keeps "8.2" at 8.2: the double nearest to
// 8.2 lies just below it, and truncating that in binary would give 8.19.
std::string truncatedToTwoDecimals (std::string text)
{
    const auto point = text.find ('.');

    if (point != std::string::npos && text.size() > point + 3)
        text.resize (point + 3);

    return text;
}
} // namespace

bool parseDecimalText (const juce::String& text, double& number)
{
    const auto normalised = normalisedDecimalText (text);

    if (! normalised)
        return false;

    const auto converted = convertDecimal (*normalised);

    if (! converted)
        return false;

    number = *converted;
    return true;
}

std::optional<double> parseTruncatedDecimalText (const juce::String& text)
{
    const auto normalised = normalisedDecimalText (text);

    if (! normalised || ! convertDecimal (*normalised))
        return std::nullopt;

    const auto truncated = convertDecimal (truncatedToTwoDecimals (*normalised));

    if (! truncated)
        return std::nullopt;

    // "-0.001" cuts to -0.0; the slider should never hold a negative zero.
    return *truncated + 0.0;
}

double valueFromDecimalText (const juce::String& text, double currentValue, double minimum, double maximum)
{
    const auto number = parseTruncatedDecimalText (text.trim());

    if (! number)
        return currentValue;

    return juce::jlimit (minimum, maximum, *number);
}

juce::String decimalValueText (double value, bool integerDisplay)
{
    if (integerDisplay)
        return juce::String (juce::roundToInt (value));

    return withoutNegativeZero (juce::String (value, 2));
}

juce::String withoutNegativeZero (const juce::String& text)
{
    return text == "-0.00" ? juce::String ("0.00") : text;
}
