/*
 * Turns parameter values and slider positions into the strings that the editor's knobs and
 * read-outs show, and reads text typed into a read-out back into a slider position. The text
 * functions first snap or clamp their input, then either format it with a fixed number of decimals
 * or round it to a whole number. The parsers strip unit characters, pass what is left to
 * parseDecimalText and clamp the result to 0..1. The side-chain filter pair maps between steps and
 * hertz, with step 0 meaning off.
 */
#include "editor/ValueTexts.h"

#include "ui/widgets/DecimalText.h"

#include <cmath>

namespace kiro::valuetext
{
namespace
{
double clamp01 (double x)
{
    return juce::jlimit (0.0, 1.0, x);
}

// Halves away from zero, for the thresholds of the filter texts; the shown
// numbers themselves round halves to even, as the framework's roundToInt does.
long nearest (double x)
{
    return std::lround (x);
}

// The caller passes the exact text a signed zero formats to; dropping that text's first character
// leaves the same text without the minus.
juce::String withoutNegativeZero (juce::String text, const juce::String& negativeZero)
{
    return text == negativeZero ? negativeZero.substring (1) : text;
}

// Anything strictly within 0.05 of zero becomes 0: -0.04 shows as "0.0 dB", while 0.05 itself is
// kept.
double snapNearZero (double value)
{
    return std::abs (value) < 0.05 ? 0.0 : value;
}

// Turns parseDecimalText's bool-and-out-parameter form into an optional; the formats it accepts
// are decided there.
std::optional<double> parseNumber (const juce::String& text)
{
    double number = 0.0;
    if (! parseDecimalText (text, number))
        return std::nullopt;
    return number;
}
} // namespace

juce::String decibelText (double value)
{
    return withoutNegativeZero (juce::String (snapNearZero (value), 1), "-0.0") + " dB";
}

juce::String millisecondText (double value)
{
    return juce::String (juce::roundToInt (snapNearZero (value))) + " ms";
}

juce::String detailText (double proportion)
{
    // The 0..1 position is scaled onto the 0..9 dB display: 0.5 gives "4.50 dB", and positions
    // outside the range clamp to 0 or 9.
    return withoutNegativeZero (juce::String (clamp01 (proportion) * 9.0, 2), "-0.00") + " dB";
}

juce::String driveText (double proportion)
{
    return juce::String (juce::roundToInt (clamp01 (proportion) * 100.0)) + "%";
}

juce::String highPassText (double hz)
{
    // 9.4 Hz shows as "OFF" and 10.4 Hz as "10".
    return nearest (hz) < 10 ? juce::String ("OFF") : juce::String (juce::roundToInt (hz));
}

juce::String mixText (double fraction)
{
    // Unlike driveText, the fraction is not clamped, so 1.2 shows as "120%".
    return juce::String (juce::roundToInt (fraction * 100.0)) + "%";
}

juce::String lowPassText (double hz)
{
    // 20000.4 Hz still shows as "20000", and 20000.6 Hz as "OFF".
    return nearest (hz) > 20000 ? juce::String ("OFF") : juce::String (juce::roundToInt (hz));
}

std::optional<double> parseDriveProportion (const juce::String& text)
{
    auto t = text.trim();
    if (t.isEmpty())
        return std::nullopt;

    if (t.containsChar ('%'))
        t = t.removeCharacters ("%").trim();

    const auto number = parseNumber (t);
    if (! number.has_value())
        return std::nullopt;

    // The number is limited to 0..100 before dividing: "150" gives 1.0 and "-5" gives 0.
    return clamp01 (juce::jlimit (0.0, 100.0, *number) / 100.0);
}

std::optional<double> parseDetailProportion (const juce::String& text)
{
    auto t = text.trim();
    if (t.isEmpty())
        return std::nullopt;

    const auto percent = t.containsChar ('%');
    if (percent)
        t = t.removeCharacters ("%").trim();

    // Every d, D, b or B anywhere is removed, so "4,5 dB" reaches the number parser as "4,5".
    t = t.removeCharacters ("dDbB").trim();

    const auto number = parseNumber (t);
    if (! number.has_value())
        return std::nullopt;

    // A percentage maps onto the 9 dB span: "50%" becomes 4.5 dB and then 0.5. A plain "4.5" also
    // gives 0.5, and "12" clamps to 9, which gives 1.0.
    const auto decibels = percent ? juce::jlimit (0.0, 100.0, *number) / 100.0 * 9.0 : *number;
    return clamp01 (juce::jlimit (0.0, 9.0, decibels) / 9.0);
}

float scHpfStepToHz (float step)
{
    const auto n = juce::roundToInt (step);
    if (n <= 0)
        return 0.0f;
    // Steps 1..241 map to step + 9, that is 10..250 Hz; any step above 241 also gives 250 Hz.
    return n <= 241 ? (float) (n + 9) : 250.0f;
}

int scHpfHzToStep (float hz)
{
    // This is the inverse of scHpfStepToHz: 10 Hz gives step 1 and 250 Hz gives 241, while 300 Hz
    // clamps to 241. 9.6 Hz counts as off even though it rounds to 10.
    return hz < 10.0f ? 0 : juce::jlimit (1, 241, juce::roundToInt (hz) - 9);
}
} // namespace kiro::valuetext
