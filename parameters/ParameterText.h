#pragma once

#include <juce_core/juce_core.h>

/** Value-to-text and text-to-value rules of the plug-in's parameters.
    Pure functions: callable from any thread. */
namespace kiro
{
/** Rounds to the nearest integer with halves away from zero. */
float nearest (float x) noexcept;

/** Rounds to the nearest integer with halves to even, as juce::roundToInt does. */
int nearestEven (float x) noexcept;

/** Tolerant number parser behind every text-to-value rule: trims, strips one
    unit suffix (%, dB, ms, kHz, Hz, sec, s, x; kHz is scaled by 1000) and reads
    a plain decimal. Anything it does not accept gives 0. */
float parseParameterNumber (const juce::String& text);

/** Fixed two-decimal text rounded half away from zero, with "-0.00" shown as "0.00". */
juce::String formatTwoDecimals (double value);

/* The value-to-text rules take JUCE's (value, maximum length) pair so they can
   be handed to a parameter as they are; the length is ignored. */
juce::String decibelText (float valueDb, int maximumLength = 0);
juce::String millisecondText (float valueMs, int maximumLength = 0);
juce::String wholePercentText (float fraction, int maximumLength = 0);
juce::String twoDecimalPercentText (float fraction, int maximumLength = 0);
juce::String detailText (float detail, int maximumLength = 0);
juce::String onOffText (bool on, int maximumLength = 0);

float percentFromText (const juce::String& text);
float detailFromText (const juce::String& text);
bool onOffFromText (const juce::String& text);

/** The three filter texts, named after the parameter they belong to. */
namespace formatFilterFrequency
{
    juce::String highPass (float valueHz, int maximumLength = 0);
    juce::String lowPass (float valueHz, int maximumLength = 0);
    juce::String sidechain (float step, int maximumLength = 0);
}

float highPassFromText (const juce::String& text);
float lowPassFromText (const juce::String& text);
float sidechainFromText (const juce::String& text);
} // namespace kiro
