/*
 * Tests the decimal text helpers. parseDecimalText accepts an optional sign, digits and a single
 * point or comma. valueFromDecimalText cuts the typed text after two decimals, clamps it to a
 * range and falls back to the current value. decimalValueText and withoutNegativeZero produce
 * display text. The parse and value tables run again under a comma-decimal C locale to show that
 * the helpers do not follow it.
 */
#include "ui/widgets/DecimalText.h"
#include "CommaDecimalLocale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
struct ParseCase
{
    std::string text;
    bool accepted;
    double number;
};

// 10^400 overflows a double and 10^-401 lies below its smallest subnormal, so the table expects
// both to be refused.
const std::string hugeNumber = "1" + std::string (400, '0');
const std::string tinyNumber = "0." + std::string (400, '0') + "1";

void expectParses (const ParseCase& c)
{
    SCOPED_TRACE ("\"" + c.text.substr (0, 24) + "\"");
    // Sentinel: a refused text must leave it unchanged.
    auto number = -12345.0;
    EXPECT_EQ (parseDecimalText (juce::String (c.text), number), c.accepted);

    if (c.accepted)
        EXPECT_DOUBLE_EQ (number, c.number);
    else
        EXPECT_EQ (number, -12345.0) << "a refused text leaves the number alone";
}

const ParseCase parseCases[] = {
    { "1.5", true, 1.5 },       { "1,5", true, 1.5 },           { " -0,257 ", true, -0.257 },
    { "+3", true, 3.0 },        { "5.", true, 5.0 },            { ".5", true, 0.5 },
    { ",5", true, 0.5 },        { "\t2.5\n", true, 2.5 },       { "00012", true, 12.0 },
    { "-0", true, 0.0 },        { "", false, 0 },               { "   ", false, 0 },
    { "+", false, 0 },          { "-", false, 0 },              { ".", false, 0 },
    { ",", false, 0 },          { "-,", false, 0 },            { "1.5,0", false, 0 },
    { "1..5", false, 0 },       { "1,,5", false, 0 },           { "1.2.3", false, 0 },
    { "--1", false, 0 },        { "+-1", false, 0 },            { "1-", false, 0 },
    { "1 5", false, 0 },        { "1e3", false, 0 },            { "0x10", false, 0 },
    { "inf", false, 0 },        { "nan", false, 0 },            { "abc", false, 0 },
    { "4.5dB", false, 0 },      { "50%", false, 0 },            { hugeNumber, false, 0 },
    { tinyNumber, false, 0 },
};

// Each row is checked with range -10..10 and current value 3: "-0,257" is cut to -0.25, "99"
// clamps to 10, and refused texts such as "1e1" return 3.
struct ValueCase
{
    const char* text;
    double expected;
};

// Range -10..10, current value 3.
const ValueCase valueCases[] = {
    { "2.3", 2.3 },       { "8.2", 8.2 },       { "1.15", 1.15 },     { "-0,257", -0.25 },
    { "  -0,257  ", -0.25 }, { "1,5", 1.5 },    { "0.999", 0.99 },    { "-1.999", -1.99 },
    { "4.005", 4.0 },     { "9.99999", 9.99 },  { "7", 7.0 },         { "99", 10.0 },
    { "-99", -10.0 },     { "1.5,0", 3.0 },     { "1..5", 3.0 },      { "", 3.0 },
    { "   ", 3.0 },       { "abc", 3.0 },       { "1e1", 3.0 },
};

void expectValues()
{
    for (const auto& c : valueCases)
    {
        SCOPED_TRACE (c.text);
        // Exact: the nearest double to the typed decimal, not one step below it.
        EXPECT_EQ (valueFromDecimalText (c.text, 3.0, -10.0, 10.0), c.expected);
    }
}
} // namespace

TEST (DecimalText, ParsesSignDigitsAndOneSeparator)
{
    for (const auto& c : parseCases)
        expectParses (c);
}

TEST (DecimalText, TypedValuesAreCutAfterTwoDecimalsOnTheTextAndClamped)
{
    expectValues();
}

TEST (DecimalText, ACutNegativeFractionGivesPositiveZero)
{
    // "-0.001" cut after two decimals is -0.00, which must come back as +0.0.
    const auto value = valueFromDecimalText ("-0.001", 3.0, -10.0, 10.0);
    EXPECT_EQ (value, 0.0);
    EXPECT_FALSE (std::signbit (value));
}

TEST (DecimalText, DefaultValueTexts)
{
    // For display, two decimals are rounded rather than cut: -0.004 gives 0.00 with no minus sign
    // and -0.005 gives -0.01; integerDisplay rounds to whole numbers.
    const struct { double value; bool integerDisplay; const char* text; } cases[] = {
        { 1.5, false, "1.50" },    { 2.3, false, "2.30" },    { -0.004, false, "0.00" },
        { -0.005, false, "-0.01" }, { -3.25, false, "-3.25" }, { 0.0, false, "0.00" },
        { 12.6, true, "13" },      { -0.4, true, "0" },       { 20000.0, true, "20000" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        EXPECT_EQ (decimalValueText (c.value, c.integerDisplay), c.text);
    }

    EXPECT_EQ (withoutNegativeZero ("-0.00"), "0.00");
    // Only a text that is zero throughout loses its minus sign.
    EXPECT_EQ (withoutNegativeZero ("-0.001"), "-0.001");
}

TEST (DecimalText, ReadsAndWritesTheSameUnderACommaDecimalLocale)
{
    const kiro::test::ScopedCommaDecimalLocale locale;

    if (! locale.isActive())
        GTEST_SKIP() << "no comma-decimal locale is installed and localedef could not build de_DE.UTF-8";

    // The C library now stops at the '.': what a conversion through it would refuse.
    ASSERT_EQ (std::strtod ("1.5", nullptr), 1.0);

    for (const auto& c : parseCases)
        expectParses (c);

    expectValues();
    EXPECT_EQ (decimalValueText (1.5, false), "1.50");
}
