/*
 * Implements the value-to-text and text-to-value rules that the parameter layout hands to each
 * parameter. Every parse funnels through parseParameterNumber, which strips one unit, accepts only
 * a signed plain decimal, and returns 0 for anything else. Displayed decimals go through
 * formatTwoDecimals. The filter rules map the word "Off" and the FilterSentinels Off values to
 * each other.
 */
#include "parameters/ParameterText.h"

#include "parameters/FilterSentinels.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace kiro
{
float nearest (float x) noexcept
{
    // For example, 2.5 gives 3 and -2.5 gives -3.
    return std::round (x);
}

int nearestEven (float x) noexcept
{
    return juce::roundToInt (x);
}

namespace
{
    bool stripSuffix (juce::String& text, const char* suffix, bool ignoreCase)
    {
        const auto matches = ignoreCase ? text.endsWithIgnoreCase (suffix) : text.endsWith (suffix);
        if (! matches)
            return false;

        // The suffix is dropped by length and the rest is trimmed, so "-3.5 dB" becomes "-3.5".
        text = text.dropLastCharacters ((int) std::strlen (suffix)).trim();
        return true;
    }

    // The caller must start sawDigit as false. Text made of only a sign or a point passes the
    // shape check, and the caller rejects it through sawDigit.
    bool isPlainDecimal (const juce::String& text, bool& sawDigit)
    {
        auto sawPoint = false;
        auto index = 0;

        for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p, ++index)
        {
            const auto c = *p;

            if (c == '+' || c == '-')
            {
                // A sign is allowed only first, so "1-2" is rejected.
                if (index != 0)
                    return false;
            }
            else if (c == '.')
            {
                if (sawPoint)
                    return false;
                sawPoint = true;
            }
            else if (c >= '0' && c <= '9')
            {
                sawDigit = true;
            }
            else
            {
                // Exponents, spaces and thousands separators all fail here, so "1e3" gives 0.
                return false;
            }
        }

        return true;
    }
} // namespace

float parseParameterNumber (const juce::String& input)
{
    auto text = input.trim();

    // "%" is matched case-sensitively and only when it is absent are units tried. "khz" comes
    // before "hz" and "ms" before "s", so the longer unit wins and only one suffix is stripped.
    if (! stripSuffix (text, "%", false))
    {
        for (const auto* suffix : { "db", "ms", "khz", "hz", "sec", "s", "x" })
        {
            if (stripSuffix (text, suffix, true))
            {
                if (std::strcmp (suffix, "khz") == 0)
                    text = juce::String (text.getDoubleValue() * 1000.0);
                break;
            }
        }
    }

    if (text.isEmpty())
        return 0.0f;

    auto sawDigit = false;
    if (! isPlainDecimal (text, sawDigit) || ! sawDigit)
        return 0.0f;

    // Beyond the float range the conversion itself would be undefined.
    const auto value = text.getDoubleValue();
    // A long digit string beyond the float maximum reads as 0.
    if (! std::isfinite (value) || std::abs (value) > (double) std::numeric_limits<float>::max())
        return 0.0f;

    return (float) value;
}

juce::String formatTwoDecimals (double value)
{
    // printf-style formatting rounds exact ties to even; these texts round them away from zero.
    const auto hundredths = std::round (value * 100.0);

    if (! std::isfinite (hundredths) || hundredths == 0.0)
        return "0.00";

    const auto magnitude = (long long) std::abs (hundredths);
    const auto fraction = (int) (magnitude % 100);

    // For example, -1.05 gives 105 hundredths, shown as "-" + "1" + "." + "05".
    return juce::String (hundredths < 0.0 ? "-" : "") + juce::String (magnitude / 100) + "."
         + (fraction < 10 ? "0" : "") + juce::String (fraction);
}

juce::String decibelText (float valueDb, int)
{
    return formatTwoDecimals ((double) valueDb) + " dB";
}

juce::String millisecondText (float valueMs, int)
{
    // Release shows whole milliseconds only.
    return juce::String (nearestEven (valueMs)) + " ms";
}

juce::String wholePercentText (float fraction, int)
{
    // Values outside 0 to 1 are clamped, so 1.2 shows as "100%".
    return juce::String (nearestEven (juce::jlimit (0.0f, 1.0f, fraction) * 100.0f)) + "%";
}

juce::String twoDecimalPercentText (float fraction, int)
{
    return formatTwoDecimals ((double) (juce::jlimit (0.0f, 1.0f, fraction) * 100.0f)) + "%";
}

juce::String detailText (float detail, int)
{
    // Each stored unit is 0.9 dB, so 10 shows as "9.00 dB".
    return formatTwoDecimals ((double) (juce::jlimit (0.0f, 10.0f, detail) * 0.9f)) + " dB";
}

juce::String onOffText (bool on, int)
{
    return on ? "On" : "Off";
}

float percentFromText (const juce::String& text)
{
    return juce::jlimit (0.0f, 1.0f, parseParameterNumber (text) / 100.0f);
}

float detailFromText (const juce::String& text)
{
    // This inverts detailText: "4.5 dB" stores 5, clamped to 0..10.
    return juce::jlimit (0.0f, 10.0f, parseParameterNumber (text) / 0.9f);
}

bool onOffFromText (const juce::String& text)
{
    const auto trimmed = text.trim();
    // Only "on", "true" and "1" mean on; any other text, "yes" included, means off.
    return trimmed.equalsIgnoreCase ("on") || trimmed.equalsIgnoreCase ("true") || trimmed == "1";
}

namespace formatFilterFrequency
{
    juce::String highPass (float valueHz, int)
    {
        if (! isOutputHpfEnabled (valueHz))
            return "Off";
        return juce::String (nearestEven (valueHz)) + " Hz";
    }

    juce::String lowPass (float valueHz, int)
    {
        if (! isOutputLpfEnabled (valueHz))
            return "Off";
        return juce::String (nearestEven (valueHz)) + " Hz";
    }

    juce::String sidechain (float step, int)
    {
        const auto n = nearestEven (step);
        if (n <= 0)
            return "Off";
        // Step n shows n + 9 Hz, so 1 is 10 Hz and 241 is 250 Hz; larger steps show as 250 Hz too.
        return juce::String (n <= 241 ? n + 9 : 250) + " Hz";
    }
} // namespace formatFilterFrequency

float highPassFromText (const juce::String& text)
{
    // "Off" is checked first because it would otherwise parse as 0.
    if (text.trim().equalsIgnoreCase ("off"))
        return outputHpfOffValue;
    // The parsed frequency goes through snapOutputHpf, so typed values get the same snapping as
    // automation.
    return snapOutputHpf (parseParameterNumber (text));
}

float lowPassFromText (const juce::String& text)
{
    if (text.trim().equalsIgnoreCase ("off"))
        return outputLpfOffValue;
    return snapOutputLpf (parseParameterNumber (text));
}

float sidechainFromText (const juce::String& text)
{
    if (text.trim().equalsIgnoreCase ("off"))
        return 0.0f;

    const auto n = nearestEven (parseParameterNumber (text));
    // For example, "10 Hz" gives step 1, "300" is capped at 241, and 9 Hz or less, or unreadable
    // text, gives Off.
    return n <= 9 ? 0.0f : (float) juce::jmin (n - 9, 241);
}
} // namespace kiro
