/*
 * Checks the plug-in's parameter layout as a host sees it, through the bare ParameterHost: order,
 * ids, names, labels and groups, the class, range, step and default of each parameter, typed text
 * and its display, how host positions map to real values on the custom ranges, and how toggles are
 * stored across a state round trip. The expectedLayout table drives most tests, which look each
 * row up by id. The first test also ties row order to the host's order and to ids::allParameters.
 * Each test gets a fresh fixture, so every parameter starts at its default.
 */
#include "parameters/ParameterDefaults.h"
#include "parameters/ParameterIds.h"
#include "parameters/ParameterLayout.h"
#include "parameters/ToggleValue.h"
#include "support/ParameterHost.h"

#include <gtest/gtest.h>

namespace
{
// gtest builds a new fixture for each test, so values one test sets never reach another.
class ParameterLayout : public ::testing::Test
{
protected:
    kiro::test::ParameterHost host;
};

// The kind picks the parameter class the second test expects; linear and custom are both
// AudioParameterFloat, but only linear rows are checked for skew 1 and a straight mapping.
enum class Kind
{
    boolean,
    linear,
    custom,
    choice
};

struct Expected
{
    const char* id;
    const char* name;
    const char* group;
    Kind kind;
    // In real units, not normalised; for a choice it is the index.
    float defaultValue;
    const char* label;
    // The NormalisableRange fields; an interval of 0 means the value is not snapped to steps.
    float start, end, interval;
};

// Host order. For choices, the default is the index and the range the index range.
const Expected expectedLayout[] {
    { "bypassOn", "Bypass", "general", Kind::boolean, 0.0f, "", 0.0f, 1.0f, 1.0f },
    { "inputGain", "Input", "general", Kind::linear, 0.0f, "dB", -45.0f, 45.0f, 0.01f },
    { "outputGain", "Output", "general", Kind::linear, 0.0f, "dB", -30.0f, 30.0f, 0.01f },
    { "releaseMs", "Release", "compressor", Kind::custom, 100.0f, "ms", 10.0f, 1500.0f, 0.01f },
    { "threshold", "Threshold", "compressor", Kind::linear, -18.0f, "dB", -40.0f, 0.0f, 0.01f },
    { "kneeHard", "Knee Mode", "compressor", Kind::boolean, 0.0f, "", 0.0f, 1.0f, 1.0f },
    { "detectorPeak", "Detector", "compressor", Kind::boolean, 1.0f, "", 0.0f, 1.0f, 1.0f },
    { "autoRelease", "Release Mode", "compressor", Kind::boolean, 0.0f, "", 0.0f, 1.0f, 1.0f },
    { "autoGainOn", "Auto Gain", "advanced", Kind::boolean, 0.0f, "", 0.0f, 1.0f, 1.0f },
    { "dualMono", "Channel Mode (ignored in mono)", "advanced", Kind::boolean, 0.0f, "", 0.0f, 1.0f, 1.0f },
    { "mix", "Global Mix", "advanced", Kind::linear, 1.0f, "%", 0.0f, 1.0f, 0.001f },
    { "outputHpf", "Output HPF", "advanced", Kind::custom, 0.0f, "Hz", 0.0f, 20000.0f, 0.0f },
    { "outputLpf", "Output LPF", "advanced", Kind::custom, 20001.0f, "Hz", 10.0f, 20001.0f, 0.0f },
    { "mode", "Compressor Type", "advanced", Kind::choice, 0.0f, "", 0.0f, 3.0f, 1.0f },
    { "safeMode", "Limiter Mode", "advanced", Kind::choice, 1.0f, "", 0.0f, 2.0f, 1.0f },
    { "scHpf", "Sidechain HPF", "advanced", Kind::linear, 0.0f, "Hz", 0.0f, 241.0f, 1.0f },
    { "depth", "Depth", "character", Kind::linear, 0.0f, "dB", -24.0f, 24.0f, 0.01f },
    { "tilt", "Tone", "character", Kind::linear, 0.0f, "dB", -12.0f, 12.0f, 0.01f },
    { "clarity", "Clarity", "character", Kind::linear, 0.0f, "dB", -12.0f, 12.0f, 0.01f },
    { "drive", "Drive", "character", Kind::linear, 0.0f, "%", 0.0f, 1.0f, 0.001f },
    { "detail", "Detail", "character", Kind::linear, 0.0f, "dB", 0.0f, 10.0f, 0.01f },
    { "trafoOn", "Transformer", "character", Kind::boolean, 1.0f, "", 0.0f, 1.0f, 1.0f },
};
} // namespace

TEST_F (ParameterLayout, HostSeesTheParametersInOrderWithTheirGroups)
{
    const auto& parameters = host.getParameters();
    // JUCE's Array::size is an int, hence the casts here and in the groups check.
    ASSERT_EQ (parameters.size(), (int) std::size (expectedLayout));
    ASSERT_EQ (kiro::ids::allParameters.size(), std::size (expectedLayout));

    // Only direct subgroups; the loop below also asserts that each group has none of its own, so
    // the layout is one level deep.
    const auto groups = host.getParameterTree().getSubgroups (false);
    const std::pair<const char*, const char*> expectedGroups[] {
        { "general", "General" }, { "compressor", "Compressor" }, { "advanced", "Advanced" }, { "character", "Character" }
    };
    ASSERT_EQ (groups.size(), (int) std::size (expectedGroups));

    for (int g = 0; g < groups.size(); ++g)
    {
        EXPECT_EQ (groups[g]->getID(), expectedGroups[g].first);
        EXPECT_EQ (groups[g]->getName(), expectedGroups[g].second);
        EXPECT_EQ (groups[g]->getSeparator(), "/");
        EXPECT_TRUE (groups[g]->getSubgroups (false).isEmpty());
    }

    for (int i = 0; i < parameters.size(); ++i)
    {
        const auto& e = expectedLayout[i];
        SCOPED_TRACE (e.id);

        // The id and version hint live on AudioProcessorParameterWithID. A failed ASSERT returns
        // from the whole test, not just this iteration.
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameters[i]);
        ASSERT_NE (withId, nullptr);
        EXPECT_EQ (withId->getParameterID(), e.id);
        EXPECT_EQ (withId->getVersionHint(), 0);
        // A maximum length of 100 is longer than any name in the table, so the full name comes
        // back.
        EXPECT_EQ (withId->getName (100), e.name);
        EXPECT_EQ (withId->getLabel(), e.label);
        EXPECT_STREQ (kiro::ids::allParameters[(size_t) i], e.id);

        // The path of groups down to the parameter; getLast is the innermost one, which is the
        // only one in a flat tree.
        const auto group = host.getParameterTree().getGroupsForParameter (parameters[i]);
        ASSERT_FALSE (group.isEmpty());
        EXPECT_EQ (group.getLast()->getID(), e.group);
    }
}

TEST_F (ParameterLayout, KindsRangesStepsAndDefaults)
{
    for (const auto& e : expectedLayout)
    {
        SCOPED_TRACE (e.id);
        auto& p = host.parameter (e.id);

        switch (e.kind)
        {
            case Kind::boolean: EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (&p), nullptr); break;
            case Kind::choice: EXPECT_NE (dynamic_cast<juce::AudioParameterChoice*> (&p), nullptr); break;
            case Kind::linear:
            case Kind::custom: EXPECT_NE (dynamic_cast<juce::AudioParameterFloat*> (&p), nullptr); break;
        }

        const auto& range = p.getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, e.start);
        EXPECT_FLOAT_EQ (range.end, e.end);
        EXPECT_FLOAT_EQ (range.interval, e.interval);
        // getDefaultValue is normalised, so it is mapped back to real units before comparing.
        EXPECT_FLOAT_EQ (p.convertFrom0to1 (p.getDefaultValue()), e.defaultValue);
        EXPECT_EQ (kiro::defaultValueOf (e.id), e.defaultValue) << "the defaults the engine reads for a missing parameter";
        // A fresh host has not moved anything, so the current value must still be the default.
        EXPECT_FLOAT_EQ (p.convertFrom0to1 (p.getValue()), e.defaultValue);

        if (e.kind == Kind::linear)
        {
            EXPECT_EQ (range.skew, 1.0f);
            // At the halfway position a straight range gives the middle of its ends, e.g.
            // inputGain 0.5 -> (-45 + 45) / 2 = 0 dB.
            EXPECT_FLOAT_EQ (range.convertFrom0to1 (0.5f), (e.start + e.end) / 2.0f);
        }
    }

    // A cast to a reference throws std::bad_cast on a wrong class, which fails the test.
    const auto& mode = dynamic_cast<juce::AudioParameterChoice&> (host.parameter (kiro::ids::mode));
    // The order sets the indices: typing "zero" selects index 3, as the typed-text cases expect.
    EXPECT_EQ (mode.choices, (juce::StringArray { "three", "two", "one", "zero" }));
    const auto& safeMode = dynamic_cast<juce::AudioParameterChoice&> (host.parameter (kiro::ids::safeMode));
    EXPECT_EQ (safeMode.choices, (juce::StringArray { "Off", "Safe", "Aggro" }));
}

TEST_F (ParameterLayout, TypedTextsLandOnTheRightValuesAndReadBack)
{
    struct Case
    {
        const char* id;
        const char* typed;
        float value;
        const char* shown;
    };

    // Each row is typed into the parameter, clamped and snapped to its range, then shown again.
    // Examples: releaseMs "1.5 s" reads as 1.5, because the parser does not scale seconds, and is
    // then clamped up to the 10 ms start. threshold "-3.456 dB" snaps to the 0.01 step as -3.46.
    // detail stores the shown value divided by 0.9, so "9" stores 10. scHpf stores the shown
    // frequency minus 9, so "10 Hz" stores 1. Unparsable text reads as 0 before clamping, so
    // "junk" puts tilt at 0.
    const Case cases[] {
        { "inputGain", "-45", -45.0f, "-45.00 dB" },
        { "inputGain", "-60 dB", -45.0f, "-45.00 dB" },
        { "threshold", "-0.004", 0.0f, "0.00 dB" },
        { "threshold", "-3.456 dB", -3.46f, "-3.46 dB" },
        { "tilt", "junk", 0.0f, "0.00 dB" },
        { "releaseMs", "1.5 s", 10.0f, "10 ms" },
        { "releaseMs", "250ms", 250.0f, "250 ms" },
        { "releaseMs", "5000", 1500.0f, "1500 ms" },
        { "mix", "50", 0.5f, "50%" },
        { "mix", "50%", 0.5f, "50%" },
        { "mix", "150", 1.0f, "100%" },
        { "mix", "-5", 0.0f, "0%" },
        { "drive", "12.5", 0.125f, "12.50%" },
        { "detail", "9", 10.0f, "9.00 dB" },
        { "detail", "4.5 dB", 5.0f, "4.50 dB" },
        { "outputHpf", "off", 0.0f, "Off" },
        { "outputHpf", " OFF ", 0.0f, "Off" },
        { "outputHpf", "Off", 0.0f, "Off" },
        { "outputHpf", "5", 0.0f, "Off" },
        { "outputHpf", "25000", 20000.0f, "20000 Hz" },
        { "outputHpf", "1.2 kHz", 1200.0f, "1200 Hz" },
        { "outputHpf", "10", 10.0f, "10 Hz" },
        { "outputLpf", "off", 20001.0f, "Off" },
        { "outputLpf", "20001", 20001.0f, "Off" },
        { "outputLpf", "5", 10.0f, "10 Hz" },
        { "outputLpf", "20000", 20000.0f, "20000 Hz" },
        { "scHpf", "Off", 0.0f, "Off" },
        { "scHpf", "9", 0.0f, "Off" },
        { "scHpf", "10 Hz", 1.0f, "10 Hz" },
        { "scHpf", "300", 241.0f, "250 Hz" },
        { "bypassOn", "TRUE", 1.0f, "On" },
        { "bypassOn", " on ", 1.0f, "On" },
        { "autoGainOn", "1", 1.0f, "On" },
        { "trafoOn", "yes", 0.0f, "Off" },
        { "trafoOn", "01", 0.0f, "Off" },
        { "trafoOn", "", 0.0f, "Off" },
        { "dualMono", "mono", 1.0f, "Dual Mono" },
        { "dualMono", "Dual", 1.0f, "Dual Mono" },
        { "dualMono", "Stereo", 0.0f, "Stereo" },
        { "kneeHard", "soft knee", 1.0f, "Soft" },
        { "kneeHard", "hard", 0.0f, "Hard" },
        { "detectorPeak", "PEAK", 1.0f, "Peak" },
        { "detectorPeak", "rms", 0.0f, "RMS" },
        { "autoRelease", "auto", 1.0f, "Auto" },
        { "autoRelease", "Manual", 0.0f, "Manual" },
        { "mode", "zero", 3.0f, "zero" },
        { "mode", "two", 1.0f, "two" },
        { "safeMode", "Aggro", 2.0f, "Aggro" },
        { "safeMode", "Off", 0.0f, "Off" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " <- '" + c.typed + "'");
        const auto& p = host.parameter (c.id);
        // getValueForText gives a normalised position; the next line maps it back to real units.
        const auto normalised = p.getValueForText (c.typed);
        EXPECT_NEAR (p.convertFrom0to1 (normalised), c.value, 1.0e-4f);
        EXPECT_EQ (p.getText (normalised, 3), c.shown) << "the maximum length is ignored";
    }
}

TEST_F (ParameterLayout, HostPositionsMapToTheDocumentedValues)
{
    struct Case
    {
        const char* id;
        float normalised;
        float value;
        float tolerance;
    };

    // The cases fix the curves. releaseMs is straight over its first half: 0.25 -> 10 + 0.5 * 90 =
    // 55. outputHpf stays Off below 0.02, is straight from 10 Hz to 200 Hz up to 0.51, then
    // logarithmic, so 0.755 gives 2000, the geometric mean of 200 and 20000. outputLpf is straight
    // from 10 Hz to 2000 Hz up to 0.49, logarithmic up to 20000 Hz at 0.98, and at the 20001 Off
    // value above that. Its 0.735 gives 6325: the geometric mean of 2000 and 20000 is about
    // 6324.6, and a tolerance of 0 leaves only whole hertz.
    const Case cases[] {
        { "releaseMs", 0.0f, 10.0f, 0.0f },
        { "releaseMs", 0.25f, 55.0f, 0.001f },
        { "releaseMs", 0.5f, 100.0f, 0.001f },
        { "releaseMs", 0.75f, 474.8f, 0.05f },
        { "releaseMs", 1.0f, 1500.0f, 0.0f },
        { "outputHpf", 0.0f, 0.0f, 0.0f },
        { "outputHpf", 0.0199f, 0.0f, 0.0f },
        { "outputHpf", 0.02f, 10.0f, 0.0f },
        { "outputHpf", 0.265f, 105.0f, 0.0f },
        { "outputHpf", 0.51f, 200.0f, 0.0f },
        { "outputHpf", 0.755f, 2000.0f, 0.0f },
        { "outputHpf", 1.0f, 20000.0f, 0.0f },
        { "outputLpf", 0.0f, 10.0f, 0.0f },
        { "outputLpf", 0.245f, 1005.0f, 0.0f },
        { "outputLpf", 0.49f, 2000.0f, 0.0f },
        { "outputLpf", 0.735f, 6325.0f, 0.0f },
        { "outputLpf", 0.98f, 20000.0f, 0.0f },
        { "outputLpf", 0.9801f, 20001.0f, 0.0f },
        { "outputLpf", 1.0f, 20001.0f, 0.0f },
        { "scHpf", 20.0f / 241.0f, 20.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " at " + juce::String (c.normalised));
        auto& p = host.parameter (c.id);
        // Sets the position as a host would, then reads the real value the engine sees through the
        // raw atomic.
        p.setValueNotifyingHost (c.normalised);
        EXPECT_NEAR (host.parameters.getRawParameterValue (c.id)->load(), c.value, c.tolerance);
    }
}

TEST_F (ParameterLayout, ValuesMapBackToTheirHostPositions)
{
    struct Case
    {
        const char* id;
        float value;
        float normalised;
    };

    // The inverse mapping. Values below a range's start land on position 0, e.g. releaseMs 5 and
    // outputLpf 5, and so does outputHpf 9.4, which falls in the Off region.
    const Case cases[] {
        { "releaseMs", 10.0f, 0.0f }, { "releaseMs", 55.0f, 0.25f }, { "releaseMs", 100.0f, 0.5f },
        { "releaseMs", 1500.0f, 1.0f }, { "releaseMs", 5.0f, 0.0f },
        { "outputHpf", 0.0f, 0.0f }, { "outputHpf", 9.4f, 0.0f }, { "outputHpf", 10.0f, 0.02f },
        { "outputHpf", 200.0f, 0.51f }, { "outputHpf", 2000.0f, 0.755f }, { "outputHpf", 20000.0f, 1.0f },
        { "outputLpf", 5.0f, 0.0f }, { "outputLpf", 10.0f, 0.0f }, { "outputLpf", 2000.0f, 0.49f },
        { "outputLpf", 20000.0f, 0.98f }, { "outputLpf", 20001.0f, 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " = " + juce::String (c.value));
        EXPECT_NEAR (host.parameter (c.id).convertTo0to1 (c.value), c.normalised, 1.0e-5f);
    }
}

TEST_F (ParameterLayout, CustomRangesAreStableUnderHostReadBack)
{
    // A host that reads a position back and sets it again must not move the value.
    for (const auto* id : { kiro::ids::releaseMs, kiro::ids::outputHpf, kiro::ids::outputLpf })
    {
        SCOPED_TRACE (id);
        const auto& p = host.parameter (id);
        auto previous = p.convertFrom0to1 (0.0f);

        // Checks 1001 evenly spaced positions; ASSERT stops at the first failure instead of
        // reporting up to a thousand.
        for (int step = 0; step <= 1000; ++step)
        {
            const auto value = p.convertFrom0to1 ((float) step / 1000.0f);
            // Exact equality: mapping the value to a position and back must give the same float.
            ASSERT_EQ (p.convertFrom0to1 (p.convertTo0to1 (value)), value) << "at step " << step;
            // Values must not fall as the position rises.
            ASSERT_GE (value, previous) << "at step " << step;
            previous = value;
        }
    }
}

TEST_F (ParameterLayout, TogglesStoreExactlyZeroOrOneAndReadBackAfterAStateRoundTrip)
{
    // Pairs of a normalised position set and the value stored; 0.5 and above store 1, anything
    // below stores 0.
    const std::pair<float, float> setAndStored[] {
        { 0.0f, 0.0f }, { 0.3f, 0.0f }, { 0.45f, 0.0f }, { 0.4999f, 0.0f }, { 0.5f, 1.0f }, { 0.55f, 1.0f }, { 1.0f, 1.0f }
    };

    for (const auto& e : expectedLayout)
    {
        if (e.kind != Kind::boolean)
            continue;

        for (const auto& [set, stored] : setAndStored)
        {
            SCOPED_TRACE (juce::String (e.id) + " set to " + juce::String (set));
            juce::AudioProcessorParameter& p = host.parameter (e.id);

            p.setValueNotifyingHost (set);
            // Exact float comparison: the stored value is snapped to 0 or 1, not left at the
            // position that was set.
            EXPECT_EQ (p.getValue(), stored);
            EXPECT_EQ (host.realValue (e.id), stored);
            // Engine, processor and editor read a switch through this one rule, from either value.
            const auto on = dynamic_cast<juce::AudioParameterBool&> (p).get();
            EXPECT_EQ (on, stored == 1.0f);
            EXPECT_EQ (kiro::isToggleOn (host.realValue (e.id)), on);
            EXPECT_EQ (kiro::isToggleOn (p.getValue()), on);
            // The text of the stored value matches the text of the raw position, so the display
            // applies the same 0.5 threshold.
            EXPECT_EQ (p.getText (p.getValue(), 100), p.getText (set, 100));

            // Copies the state, moves the switch to the other side, then restores. The value must
            // come back, which shows that the state tree holds the snapped 0 or 1.
            const auto state = host.parameters.copyState();
            p.setValueNotifyingHost (1.0f - stored);
            host.parameters.replaceState (state);
            EXPECT_EQ (p.getValue(), stored);
        }
    }
}
