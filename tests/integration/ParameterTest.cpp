/*
 * Checks, through the VST3 host, the parameter list that a host sees. For each of the 22 plug-in
 * parameters it checks the lookup by hashed id, the name, unit label, default, step count,
 * automatability and group, and it checks that the wrapper's bypass is appended last. It also
 * checks group order, lookup by display name, and how typed text is parsed and shown. Each test
 * gets a fresh HostedPluginTest instance, so every parameter starts at its default.
 */
#include "PluginHost.h"

namespace kiro::integration
{
namespace
{
    // 0 steps stands for a continuous parameter.
    struct ExpectedParameter
    {
        const char* id;
        const char* name;
        const char* label;
        float defaultNormalised;
        const char* defaultText;
        int numSteps;
        const char* group;
    };

    // The rows follow the host's parameter order, so row i is compared with parameters[i].
    const ExpectedParameter expectedParameters[] {
        { "bypassOn", "Bypass", "", 0.0f, "Off", 2, "General" },
        { "inputGain", "Input", "dB", 0.5f, "0.00 dB", 0, "General" },
        { "outputGain", "Output", "dB", 0.5f, "0.00 dB", 0, "General" },
        { "releaseMs", "Release", "ms", 0.5f, "100 ms", 0, "Compressor" },
        { "threshold", "Threshold", "dB", 0.55f, "-18.00 dB", 0, "Compressor" },
        { "kneeHard", "Knee Mode", "", 0.0f, "Hard", 2, "Compressor" },
        { "detectorPeak", "Detector", "", 1.0f, "Peak", 2, "Compressor" },
        { "autoRelease", "Release Mode", "", 0.0f, "Manual", 2, "Compressor" },
        { "autoGainOn", "Auto Gain", "", 0.0f, "Off", 2, "Advanced" },
        { "dualMono", "Channel Mode (ignored in mono)", "", 0.0f, "Stereo", 2, "Advanced" },
        { "mix", "Global Mix", "%", 1.0f, "100%", 0, "Advanced" },
        { "outputHpf", "Output HPF", "Hz", 0.0f, "Off", 0, "Advanced" },
        { "outputLpf", "Output LPF", "Hz", 1.0f, "Off", 0, "Advanced" },
        { "mode", "Compressor Type", "", 0.0f, "three", 4, "Advanced" },
        { "safeMode", "Limiter Mode", "", 0.5f, "Safe", 3, "Advanced" },
        { "scHpf", "Sidechain HPF", "Hz", 0.0f, "Off", 0, "Advanced" },
        { "depth", "Depth", "dB", 0.5f, "0.00 dB", 0, "Character" },
        { "tilt", "Tone", "dB", 0.5f, "0.00 dB", 0, "Character" },
        { "clarity", "Clarity", "dB", 0.5f, "0.00 dB", 0, "Character" },
        { "drive", "Drive", "%", 0.0f, "0.00%", 0, "Character" },
        { "detail", "Detail", "dB", 0.0f, "0.00 dB", 0, "Character" },
        { "trafoOn", "Transformer", "", 1.0f, "On", 2, "Character" },
    };

    // getGroupsForParameter lists the groups that hold the parameter, and the last of them is
    // taken as its group. A parameter in no group, such as the wrapper's bypass, gives the empty
    // string.
    juce::String groupNameOf (const juce::AudioProcessor& processor, juce::AudioProcessorParameter* parameter)
    {
        const auto groups = processor.getParameterTree().getGroupsForParameter (parameter);
        return groups.isEmpty() ? juce::String() : groups.getLast()->getName();
    }
} // namespace

TEST_F (HostedPluginTest, HostSeesTheParametersInOrderFollowedByTheWrapperBypass)
{
    const auto& instance = plugin.get();
    const auto parameters = instance.getParameters();
    // 22 plug-in parameters plus one bypass parameter that the wrapper adds at the end.
    ASSERT_EQ (parameters.size(), 23);

    for (int index = 0; index < 22; ++index)
    {
        const auto& expected = expectedParameters[index];
        SCOPED_TRACE (expected.id);
        auto* parameter = parameters[index];

        // The host's id is the hash of the string id: automation recorded by
        // earlier builds finds its parameter only while this holds.
        EXPECT_EQ (plugin.parameter (expected.id), parameter);
        EXPECT_EQ (parameter->getName (1024), expected.name);
        EXPECT_EQ (parameter->getLabel(), expected.label);
        EXPECT_NEAR (parameter->getDefaultValue(), expected.defaultNormalised, 1.0e-4f);
        EXPECT_EQ (parameter->getText (parameter->getDefaultValue(), 1024), expected.defaultText);
        // A fresh instance has touched nothing yet, so the current text must equal the default's
        // text.
        EXPECT_EQ (parameter->getCurrentValueAsText(), expected.defaultText);
        // A continuous parameter reports the framework's default step count rather than 0, so rows
        // that hold 0 are mapped to that value.
        EXPECT_EQ (parameter->getNumSteps(), expected.numSteps == 0 ? juce::AudioProcessor::getDefaultNumParameterSteps() : expected.numSteps);
        EXPECT_EQ (parameter->isDiscrete(), expected.numSteps != 0);
        EXPECT_TRUE (parameter->isAutomatable());
        EXPECT_EQ (groupNameOf (instance, parameter), expected.group);
    }

    auto* hostBypass = parameters[22];
    EXPECT_EQ (instance.getBypassParameter(), hostBypass);
    EXPECT_EQ (hostBypass->getName (1024), "Bypass");
    EXPECT_EQ (hostBypass->getDefaultValue(), 0.0f);
    EXPECT_EQ (hostBypass->getNumSteps(), 2);
    EXPECT_EQ (groupNameOf (instance, hostBypass), "");
}

TEST_F (HostedPluginTest, ParameterGroupsComeInLayoutOrder)
{
    juce::StringArray names;
    // false asks for direct subgroups only, in the order the tree holds them.
    for (const auto* group : plugin.get().getParameterTree().getSubgroups (false))
        names.add (group->getName());

    EXPECT_EQ (names, juce::StringArray ({ "General", "Compressor", "Advanced", "Character" }));
}

TEST_F (HostedPluginTest, ParametersCanBeFoundByDisplayName)
{
    // parameterNamed compares the full display name and returns the first match in parameter
    // order, or nullptr when nothing matches.
    EXPECT_EQ (plugin.parameterNamed ("Global Mix"), plugin.parameter ("mix"));
    EXPECT_EQ (plugin.parameterNamed ("Channel Mode (ignored in mono)"), plugin.parameter ("dualMono"));
    EXPECT_EQ (plugin.parameterNamed ("No Such Parameter"), nullptr);
}

TEST_F (HostedPluginTest, TextTypedIntoTheHostBecomesTheExpectedValue)
{
    // Each row names a parameter, the text typed into it and the text the plug-in should show
    // afterwards.
    struct Case
    {
        const char* id;
        const char* typed;
        const char* shown;
    };

    // Applied in order on one instance: a row that expects a default follows one
    // that moved the parameter away from it.
    const Case cases[] {
        { "outputHpf", "1.5 kHz", "1500 Hz" },
        { "outputHpf", "off", "Off" },
        { "outputHpf", "25000", "20000 Hz" },
        { "outputHpf", " OFF ", "Off" },
        { "outputHpf", "1.2 kHz", "1200 Hz" },
        { "outputHpf", "5", "Off" },
        { "outputLpf", "5", "10 Hz" },
        { "outputLpf", "off", "Off" },
        { "outputLpf", "8 kHz", "8000 Hz" },
        { "outputLpf", "20001", "Off" },
        { "scHpf", "10 Hz", "10 Hz" },
        { "scHpf", "Off", "Off" },
        { "scHpf", "300", "250 Hz" },
        { "scHpf", "9", "Off" },
        { "mix", "50", "50%" },
        { "mix", "150", "100%" },
        { "mix", "-5", "0%" },
        { "mix", "75 %", "75%" },
        { "drive", "12.5", "12.50%" },
        { "detail", "9", "9.00 dB" },
        { "detail", "4.5 dB", "4.50 dB" },
        { "releaseMs", "250ms", "250 ms" },
        { "releaseMs", "1.5 s", "10 ms" },
        { "threshold", "-3.5 dB", "-3.50 dB" },
        { "threshold", "abc", "0.00 dB" },
        { "inputGain", "99", "45.00 dB" },
        { "inputGain", "-45", "-45.00 dB" },
        { "bypassOn", "TRUE", "On" },
        { "bypassOn", "yes", "Off" },
        { "bypassOn", " on ", "On" },
        { "bypassOn", "01", "Off" },
        { "bypassOn", "1", "On" },
        { "dualMono", "mono", "Dual Mono" },
        { "dualMono", "Stereo", "Stereo" },
        { "dualMono", "Dual", "Dual Mono" },
        { "kneeHard", "soft knee", "Soft" },
        { "kneeHard", "hard", "Hard" },
        { "detectorPeak", "rms", "RMS" },
        { "detectorPeak", "PEAK", "Peak" },
        { "autoRelease", "auto", "Auto" },
        { "mode", "one", "one" },
        { "safeMode", "Aggro", "Aggro" },
    };

    // setFromText parses the text with getValueForText and sets the result inside a change
    // gesture, and getText then reads the plug-in's text for the new value. The rows show that
    // out-of-range numbers clamp: '25000' on outputHpf shows 20000 Hz and '150' on mix shows 100%.
    // A number below a filter's lowest cutoff shows Off, and unreadable text still yields a value:
    // 'abc' on threshold shows 0.00 dB.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " <- '" + c.typed + "'");
        plugin.setFromText (c.id, c.typed);
        EXPECT_EQ (plugin.getText (c.id), c.shown);
    }
}
} // namespace kiro::integration
