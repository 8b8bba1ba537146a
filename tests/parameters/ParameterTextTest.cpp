/*
 * Checks the free helpers that turn parameter values into text and typed text back into numbers:
 * rounding, the shared number parser, and the formatters and parsers for decibels, milliseconds,
 * percent, detail, on/off and the three filters. Each test runs one helper over a table of inputs.
 * It compares either exactly or with EXPECT_FLOAT_EQ, and SCOPED_TRACE names the failing input.
 * The parser's convention of returning 0 on failure shows up again in the per-kind parsers, whose
 * clamping turns that 0 into a range edge.
 */
#include "parameters/ParameterText.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// A typed text and the number its parser must return.
struct TextToNumber
{
    const char* text;
    float expected;
};

// A value and the exact text its formatter must return.
struct NumberToText
{
    float value;
    const char* expected;
};
} // namespace

// nearest takes halves away from zero, while nearestEven takes them to the even integer and
// returns an integer. 9.4999 is not a tie, so it goes down.
TEST (ParameterText, RoundingHelpersTakeTheirOwnSideOnTies)
{
    EXPECT_EQ (kiro::nearest (2.5f), 3.0f);
    EXPECT_EQ (kiro::nearest (-2.5f), -3.0f);
    EXPECT_EQ (kiro::nearest (9.4999f), 9.0f);
    EXPECT_EQ (kiro::nearestEven (2.5f), 2);
    EXPECT_EQ (kiro::nearestEven (3.5f), 4);
    EXPECT_EQ (kiro::nearestEven (-2.5f), -2);
}

TEST (ParameterText, ParserAcceptsPlainNumbersWithOneUnit)
{
    // Accepted: surrounding spaces, an optional sign, digits with at most one point ("+.5", "5."),
    // and at most one case-insensitive unit. Only kHz scales the number, by 1000; "0.5 s" stays
    // 0.5.
    const TextToNumber cases[] {
        { "-3.5 dB", -3.5f }, { "-3.5dB", -3.5f }, { " 120 Hz ", 120.0f }, { "1.5 kHz", 1500.0f },
        { "1.2 KHZ", 1200.0f }, { "250ms", 250.0f }, { "250 ms", 250.0f }, { "50 %", 50.0f },
        { "2x", 2.0f }, { "0.5 sec", 0.5f }, { "0.5 s", 0.5f }, { "1.5 s", 1.5f }, { "+.5", 0.5f },
        { "5.", 5.0f }, { "-0", 0.0f }, { "7 DB", 7.0f }, { " 42 ", 42.0f },
        // kHz is rewritten in six significant digits before validation.
        { "1.2345678 kHz", 1234.57f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_FLOAT_EQ (kiro::parseParameterNumber (c.text), c.expected);
    }
}

TEST (ParameterText, ParserGivesZeroForAnythingElse)
{
    // Rejected forms include exponents, commas, repeated signs or units, a unit before the number,
    // hex, and inf or nan. A caller cannot tell these apart from a typed "0".
    const char* const cases[] {
        "", "   ", "1e3", "1,5", "--2", "abc", ".", "-", "+", "1.2.3", "2-", "5 %%", "5 dB dB",
        "% 5", "0x10", "1 dBx", "5 Hz.", "inf", "nan",
        // A million kHz is written back in exponent notation, which the validator refuses.
        "1000 kHz",
    };

    for (const auto* text : cases)
    {
        SCOPED_TRACE (text);
        EXPECT_EQ (kiro::parseParameterNumber (text), 0.0f);
    }
}

TEST (ParameterText, ParserGivesZeroWhenTheNumberDoesNotFitAFloat)
{
    // 400 nines and 1e40 both exceed the float maximum of about 3.4e38 and give 0; 1e30 fits.
    EXPECT_EQ (kiro::parseParameterNumber (juce::String::repeatedString ("9", 400)), 0.0f);
    EXPECT_EQ (kiro::parseParameterNumber ("1" + juce::String::repeatedString ("0", 40)), 0.0f);
    EXPECT_EQ (kiro::parseParameterNumber ("-1" + juce::String::repeatedString ("0", 40)), 0.0f);
    EXPECT_EQ (kiro::parseParameterNumber ("1" + juce::String::repeatedString ("0", 30)), 1.0e30f);
}

TEST (ParameterText, TwoDecimalTextsRoundHalfAwayFromZeroAndNeverShowMinusZero)
{
    // 0.125, 0.375, 1.375 and 2.625 are exact in binary, so they are real ties, and each goes away
    // from zero. -0.004 rounds to a negative zero, which must still show as "0.00 dB".
    const NumberToText decibels[] {
        { -18.0f, "-18.00 dB" }, { -45.0f, "-45.00 dB" }, { 45.0f, "45.00 dB" }, { -0.004f, "0.00 dB" },
        { -0.375f, "-0.38 dB" }, { 0.125f, "0.13 dB" }, { -0.125f, "-0.13 dB" }, { 1.375f, "1.38 dB" },
        { 2.625f, "2.63 dB" }, { 0.0f, "0.00 dB" }, { -0.0f, "0.00 dB" }, { 3.14159f, "3.14 dB" },
    };

    for (const auto& c : decibels)
    {
        SCOPED_TRACE (c.expected);
        EXPECT_EQ (kiro::decibelText (c.value), c.expected);
    }
}

TEST (ParameterText, ValueTextsOfTheOtherFloatRules)
{
    // Milliseconds round halves to even: 100.5 -> 100 and 101.5 -> 102.
    EXPECT_EQ (kiro::millisecondText (100.0f), "100 ms");
    EXPECT_EQ (kiro::millisecondText (100.5f), "100 ms");
    EXPECT_EQ (kiro::millisecondText (101.5f), "102 ms");

    // The stored fraction is scaled by 100 and clamped to 0..100. 0.125 gives 12.5, a tie that
    // goes to the even 12.
    EXPECT_EQ (kiro::wholePercentText (0.5f), "50%");
    EXPECT_EQ (kiro::wholePercentText (0.125f), "12%");
    EXPECT_EQ (kiro::wholePercentText (1.5f), "100%");
    EXPECT_EQ (kiro::wholePercentText (-0.2f), "0%");

    EXPECT_EQ (kiro::twoDecimalPercentText (0.125f), "12.50%");
    EXPECT_EQ (kiro::twoDecimalPercentText (0.0f), "0.00%");
    EXPECT_EQ (kiro::twoDecimalPercentText (2.0f), "100.00%");

    // Detail shows 0.9 times its stored value, clamped to 0..10 first: 5 -> 4.50 dB, and 12 -> 10
    // -> 9.00 dB.
    EXPECT_EQ (kiro::detailText (10.0f), "9.00 dB");
    EXPECT_EQ (kiro::detailText (0.0f), "0.00 dB");
    EXPECT_EQ (kiro::detailText (5.0f), "4.50 dB");
    EXPECT_EQ (kiro::detailText (12.0f), "9.00 dB");
    EXPECT_EQ (kiro::detailText (-1.0f), "0.00 dB");

    EXPECT_EQ (kiro::onOffText (true), "On");
    EXPECT_EQ (kiro::onOffText (false), "Off");
}

TEST (ParameterText, PercentAndDetailParsesScaleAndClamp)
{
    // Percent text is divided by 100 and clamped to 0..1; "abc" parses as 0 and stays 0.
    const TextToNumber percent[] { { "50", 0.5f }, { "50%", 0.5f }, { "150", 1.0f }, { "-5", 0.0f }, { "abc", 0.0f }, { "12.5 %", 0.125f } };
    for (const auto& c : percent)
    {
        SCOPED_TRACE (c.text);
        EXPECT_FLOAT_EQ (kiro::percentFromText (c.text), c.expected);
    }

    // Detail text is divided by 0.9 and clamped to 0..10: "4.5 dB" -> 5, and "20" -> about 22 ->
    // 10.
    const TextToNumber detail[] { { "9", 10.0f }, { "4.5 dB", 5.0f }, { "20", 10.0f }, { "-1", 0.0f }, { "0", 0.0f } };
    for (const auto& c : detail)
    {
        SCOPED_TRACE (c.text);
        EXPECT_FLOAT_EQ (kiro::detailFromText (c.text), c.expected);
    }
}

TEST (ParameterText, OnOffParseAcceptsOnlyItsOwnWords)
{
    // Only "on", "true" and "1" count, trimmed and in any case. "01" fails, so the text is
    // compared as a word, not parsed as a number.
    for (const auto* text : { "on", "ON", " on ", "TRUE", "true", "1", " 1 " })
    {
        SCOPED_TRACE (text);
        EXPECT_TRUE (kiro::onOffFromText (text));
    }

    for (const auto* text : { "yes", "01", "", "off", "false", "0", "2", "onn" })
    {
        SCOPED_TRACE (text);
        EXPECT_FALSE (kiro::onOffFromText (text));
    }
}

TEST (ParameterText, FilterTextsShowOffOutsideTheirBands)
{
    // The high-pass shows whole hertz and shows Off below 10: 9.4 is Off while 9.5 shows 10 Hz,
    // and 1200.5 shows 1200 Hz.
    const NumberToText highPass[] {
        { 0.0f, "Off" }, { 9.4f, "Off" }, { 9.5f, "10 Hz" }, { 10.0f, "10 Hz" }, { 200.0f, "200 Hz" },
        { 1200.5f, "1200 Hz" }, { 20000.0f, "20000 Hz" },
    };
    for (const auto& c : highPass)
    {
        SCOPED_TRACE (c.value);
        EXPECT_EQ (kiro::formatFilterFrequency::highPass (c.value), c.expected);
    }

    // Above the band the low-pass shows Off; 20000.5 already counts as Off, while 20000.4 shows
    // 20000 Hz.
    const NumberToText lowPass[] {
        { 20001.0f, "Off" }, { 20000.5f, "Off" }, { 20000.4f, "20000 Hz" }, { 10.0f, "10 Hz" }, { 2000.0f, "2000 Hz" },
    };
    for (const auto& c : lowPass)
    {
        SCOPED_TRACE (c.value);
        EXPECT_EQ (kiro::formatFilterFrequency::lowPass (c.value), c.expected);
    }

    // The sidechain shows its stored value plus 9 Hz: 1 -> 10 Hz and 241 -> 250 Hz. Values below 1
    // are Off, and values above 241 show as 250 Hz.
    const NumberToText sidechain[] {
        { 0.0f, "Off" }, { 0.5f, "Off" }, { -3.0f, "Off" }, { 1.0f, "10 Hz" }, { 20.0f, "29 Hz" },
        { 70.0f, "79 Hz" }, { 241.0f, "250 Hz" }, { 300.0f, "250 Hz" },
    };
    for (const auto& c : sidechain)
    {
        SCOPED_TRACE (c.value);
        EXPECT_EQ (kiro::formatFilterFrequency::sidechain (c.value), c.expected);
    }
}

TEST (ParameterText, FilterParsesKnowOffAndSnapIntoTheirBands)
{
    // The word "off" in any case, with spaces, gives the high-pass Off value 0. Numbers are
    // rounded to whole hertz, so 120.4 -> 120 and 9.5 -> 10. Anything that still falls below 10 is
    // 0, and anything above 20000 is clamped to 20000.
    const TextToNumber highPass[] {
        { "off", 0.0f }, { " OFF ", 0.0f }, { "Off", 0.0f }, { "5", 0.0f }, { "9.5", 10.0f }, { "25000", 20000.0f },
        { "1.2 kHz", 1200.0f }, { "120.4 Hz", 120.0f }, { "junk", 0.0f },
    };
    for (const auto& c : highPass)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (kiro::highPassFromText (c.text), c.expected);
    }

    // For the low-pass, Off is 20001, and numbers are clamped to 10..20001. "junk" parses as 0 and
    // so lands on 10.
    const TextToNumber lowPass[] {
        { "off", 20001.0f }, { "OFF ", 20001.0f }, { "20001", 20001.0f }, { "20000", 20000.0f }, { "5", 10.0f },
        { "2 kHz", 2000.0f }, { "junk", 10.0f },
    };
    for (const auto& c : lowPass)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (kiro::lowPassFromText (c.text), c.expected);
    }

    // The sidechain parser subtracts 9 from the typed frequency and clamps to 0..241, so "29" ->
    // 20. "9" and below give 0, which is Off.
    const TextToNumber sidechain[] {
        { "Off", 0.0f }, { " off", 0.0f }, { "9", 0.0f }, { "10 Hz", 1.0f }, { "29", 20.0f }, { "250", 241.0f },
        { "300", 241.0f }, { "junk", 0.0f },
    };
    for (const auto& c : sidechain)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (kiro::sidechainFromText (c.text), c.expected);
    }
}
