#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** Text rules of the sliders' typed values and value read-outs. Pure functions,
    independent of the C library's locale: a host running in a comma-decimal
    locale reads and writes the same texts as any other. */

/** Reads a typed number: optional leading '+' or '-', digits, at most one '.'
    or one ',' as the decimal separator (not both), blanks at both ends ignored.
    Fails on anything else, on a text without digits, and on a number too large
    or too small for a double. */
bool parseDecimalText (const juce::String& text, double& number);

/** A number as parseDecimalText reads it, cut after two decimals on its text
    (towards zero), so that "2.3" gives the double nearest to 2.3 and never
    2.29. Empty when the text does not parse. */
std::optional<double> parseTruncatedDecimalText (const juce::String& text);

/** The slider's typed-value rule: the trimmed text truncated to two decimals
    and clamped to minimum..maximum; the current value unchanged when the text
    is empty or does not parse. */
double valueFromDecimalText (const juce::String& text, double currentValue, double minimum, double maximum);

/** The slider's own value text: a rounded integer when integerDisplay is set,
    else two decimals ("1.50"); never "-0.00". */
juce::String decimalValueText (double value, bool integerDisplay);

/** "-0.00" shown as "0.00"; any other text unchanged. */
juce::String withoutNegativeZero (const juce::String& text);
