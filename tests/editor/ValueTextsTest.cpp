/*
 * Table tests for the texts shown for parameter values, the parsing of values typed into the drive
 * and detail readouts, and the side-chain filter's conversion between steps and hertz. Each case
 * is named through SCOPED_TRACE, so a failure reports which row broke.
 */
#include "editor/ValueTexts.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kiro::valuetext;

namespace
{
// One formatting case: a name for the trace, the formatter, its input and the exact text expected.
struct TextCase
{
    const char* name;
    std::function<juce::String (double)> format;
    double value;
    const char* expected;
};
} // namespace

TEST (ValueTexts, FormatEachDisplayedValue)
{
    // The rows fix the rounding rules: -0.04 dB shows as 0.0 rather than -0.0, 12.5 ms rounds to
    // the even 12, the high-pass reads OFF below 9.5, and the low-pass reads OFF only above 20000
    // after rounding, so 20000.4 still shows 20000.
    const TextCase cases[] = {
        { "dB -18", decibelText, -18.0, "-18.0 dB" },
        { "dB -0.04 snaps to zero", decibelText, -0.04, "0.0 dB" },
        { "dB -0.06 stays negative", decibelText, -0.06, "-0.1 dB" },
        { "dB +12.26", decibelText, 12.26, "12.3 dB" },
        { "ms 100", millisecondText, 100.0, "100 ms" },
        { "ms half to even", millisecondText, 12.5, "12 ms" },
        { "ms 1499.6", millisecondText, 1499.6, "1500 ms" },
        { "detail top", detailText, 1.0, "9.00 dB" },
        { "detail middle", detailText, 0.5, "4.50 dB" },
        { "detail below range", detailText, -0.2, "0.00 dB" },
        { "drive middle", driveText, 0.5, "50%" },
        { "drive top", driveText, 1.0, "100%" },
        { "drive beyond top", driveText, 1.3, "100%" },
        { "hpf off value", highPassText, 0.0, "OFF" },
        { "hpf 9.4 is off", highPassText, 9.4, "OFF" },
        { "hpf 9.5 rounds up to 10", highPassText, 9.5, "10" },
        { "hpf 120", highPassText, 120.0, "120" },
        { "mix 1", mixText, 1.0, "100%" },
        { "mix 0.335", mixText, 0.335, "34%" },
        { "lpf 20000", lowPassText, 20000.0, "20000" },
        { "lpf 20001 is off", lowPassText, 20001.0, "OFF" },
        { "lpf 20000.4", lowPassText, 20000.4, "20000" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (c.format (c.value), juce::String (c.expected));
    }
}

TEST (ValueTexts, ReadoutLabelsReadPercentagesAndDecibels)
{
    // nullopt in a column means that parser must reject the text.
    struct ParseCase
    {
        const char* text;
        std::optional<double> drive;
        std::optional<double> detail;
    };

    // A bare number is a percentage for drive but decibels for detail, and both results are
    // clamped to 0 to 1: "50" gives 0.5 drive and 1.0 detail, and "4.5" gives 0.045 drive and 0.5
    // detail, since detail 1.0 is 9 dB. A comma is read as a decimal point, and only detail takes
    // a "dB" suffix, in either case.
    const ParseCase cases[] = {
        { "50", 0.5, 1.0 },
        { "50%", 0.5, 0.5 },
        { " 150 ", 1.0, 1.0 },
        { "-20", 0.0, 0.0 },
        { "4,5", 0.045, 0.5 },
        { "4.5", 0.045, 0.5 },
        { "4.5dB", std::nullopt, 0.5 },
        { "4.5 db", std::nullopt, 0.5 },
        { "12 dB", std::nullopt, 1.0 },
        { "4.5.1", std::nullopt, std::nullopt },
        { "abc", std::nullopt, std::nullopt },
        { "", std::nullopt, std::nullopt },
        { "%", std::nullopt, std::nullopt },
        { "detail", std::nullopt, std::nullopt },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto drive = parseDriveProportion (c.text);
        const auto detail = parseDetailProportion (c.text);
        // Presence is checked with ASSERT first, so the values are dereferenced only when both
        // exist.
        ASSERT_EQ (drive.has_value(), c.drive.has_value());
        ASSERT_EQ (detail.has_value(), c.detail.has_value());
        if (drive)
        {
            EXPECT_NEAR (*drive, *c.drive, 1.0e-9);
        }
        if (detail)
        {
            EXPECT_NEAR (*detail, *c.detail, 1.0e-9);
        }
    }
}

TEST (ValueTexts, SideChainFilterStepsAndHertz)
{
    // Step 0 is 0 Hz and step n is n + 9 Hz up to 250 Hz at step 241, where it stops; for example
    // step 100 gives 109 Hz.
    const std::pair<float, float> stepToHz[] = { { 0.0f, 0.0f }, { 1.0f, 10.0f }, { 100.0f, 109.0f }, { 241.0f, 250.0f }, { 260.0f, 250.0f } };
    for (const auto& [step, hz] : stepToHz)
        EXPECT_EQ (scHpfStepToHz (step), hz) << step;

    // The reverse direction: anything below 10 Hz gives step 0, 10.4 Hz rounds to step 1, and
    // anything above 250 Hz stays at step 241.
    const std::pair<float, int> hzToStep[] = { { 0.0f, 0 }, { 9.9f, 0 }, { 10.0f, 1 }, { 10.4f, 1 }, { 109.0f, 100 }, { 250.0f, 241 }, { 400.0f, 241 } };
    for (const auto& [hz, step] : hzToStep)
        EXPECT_EQ (scHpfHzToStep (hz), step) << hz;
}
