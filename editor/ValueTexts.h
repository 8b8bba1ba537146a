#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// What the editor's knobs and read-out labels show, and how the read-out
// labels read typed text. These differ from the parameters' own texts, which
// the host shows. Proportions are positions along a slider's travel (0..1).
namespace kiro::valuetext
{
/** -18 shows as "-18.0 dB"; anything closer to 0 than 0.05 as "0.0 dB". */
juce::String decibelText (double value);

/** Whole milliseconds, rounded as decibelText's value is: "100 ms". */
juce::String millisecondText (double value);

/** The detail slider's position as 0 to 9 dB with two decimals: "4.50 dB". */
juce::String detailText (double proportion);

/** The drive slider's position as a whole percentage without a space: "50%". */
juce::String driveText (double proportion);

/** "OFF" below 10 Hz, else whole hertz without a unit. */
juce::String highPassText (double hz);

/** The mix fraction as a whole percentage: "100%". */
juce::String mixText (double fraction);

/** "OFF" above 20 kHz, else whole hertz without a unit. */
juce::String lowPassText (double hz);

/** The drive position typed into its read-out label: a percentage, with or
    without '%', limited to 0..100. Nothing for empty or unreadable text. */
std::optional<double> parseDriveProportion (const juce::String& text);

/** The detail position typed into its read-out label: decibels of the 0..9 dB
    display ("4.5", "4,5 dB"), or a percentage of it ("50%"). Nothing for empty
    or unreadable text. */
std::optional<double> parseDetailProportion (const juce::String& text);

/** The side-chain filter's step (0 = off, 1..241) as hertz: 0, or 10..250. */
float scHpfStepToHz (float step);

/** The step for a frequency: off below 10 Hz, else 1..241. */
int scHpfHzToStep (float hz);
} // namespace kiro::valuetext
