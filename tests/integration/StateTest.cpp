/*
 * Round-trips the plug-in's state through the VST3 host: a table sets every parameter away from
 * its default by typed text, getState saves it, and setState loads it into a fresh or the same
 * instance, after which shown text and normalised values are compared. The host state is XML whose
 * IComponent child carries the plug-in's bytes as base-64; withComponentState swaps those bytes so
 * damaged data can be fed through the host, and componentStateOf pulls them out. Damaged states
 * must leave the earlier settings in place and processed audio finite.
 */
#include "PluginHost.h"

namespace kiro::integration
{
namespace
{
    // One parameter as typed into its text field and as its text reads back afterwards, e.g. "8
    // kHz" typed into outputLpf reads "8000 Hz".
    struct Setting
    {
        const char* id;
        const char* typed;
        const char* shown;
    };

    // Every parameter away from its default, so a value that is not restored shows.
    const Setting nonDefaultSettings[] {
        { "bypassOn", "on", "On" },
        { "inputGain", "-6.5", "-6.50 dB" },
        { "outputGain", "1.25", "1.25 dB" },
        { "releaseMs", "250", "250 ms" },
        { "threshold", "-30", "-30.00 dB" },
        { "kneeHard", "soft", "Soft" },
        { "detectorPeak", "rms", "RMS" },
        { "autoRelease", "auto", "Auto" },
        { "autoGainOn", "on", "On" },
        { "dualMono", "dual", "Dual Mono" },
        { "mix", "75", "75%" },
        { "outputHpf", "120", "120 Hz" },
        { "outputLpf", "8 kHz", "8000 Hz" },
        { "mode", "one", "one" },
        { "safeMode", "Aggro", "Aggro" },
        { "scHpf", "100 Hz", "100 Hz" },
        { "depth", "3", "3.00 dB" },
        { "tilt", "-2", "-2.00 dB" },
        { "clarity", "4", "4.00 dB" },
        { "drive", "12.5", "12.50%" },
        { "detail", "4.5", "4.50 dB" },
        { "trafoOn", "off", "Off" },
    };

    // Values are set by parsing the typed text, so the table also checks each parameter's text
    // parsing.
    void applyNonDefaultSettings (HostedPlugin& plugin)
    {
        for (const auto& setting : nonDefaultSettings)
            plugin.setFromText (setting.id, setting.typed);
    }

    void expectNonDefaultSettings (const HostedPlugin& plugin)
    {
        for (const auto& setting : nonDefaultSettings)
            EXPECT_EQ (plugin.getText (setting.id), setting.shown) << setting.id;
    }

    std::vector<float> normalisedValues (const HostedPlugin& plugin)
    {
        std::vector<float> values;
        for (const auto* parameter : plugin.get().getParameters())
            values.push_back (parameter->getValue());
        return values;
    }

    /** The host's state with the plug-in's own part swapped for other bytes. */
    juce::MemoryBlock withComponentState (const juce::MemoryBlock& hostState, const juce::MemoryBlock& componentState)
    {
        // Without an IComponent child there is nothing to swap, so the failure is reported and an
        // empty block is returned.
        const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), static_cast<int> (hostState.getSize()));
        if (xml == nullptr || xml->getChildByName ("IComponent") == nullptr)
        {
            ADD_FAILURE() << "The host's state has no component part";
            return {};
        }

        auto* component = xml->getChildByName ("IComponent");
        component->deleteAllChildElements();
        component->addTextElement (componentState.toBase64Encoding());

        juce::MemoryBlock result;
        juce::AudioProcessor::copyXmlToBinary (*xml, result);
        return result;
    }

    juce::MemoryBlock componentStateOf (const juce::MemoryBlock& hostState)
    {
        // Empty when the state is not binary XML or lacks an IComponent child.
        juce::MemoryBlock component;
        if (const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), static_cast<int> (hostState.getSize())))
            if (const auto* element = xml->getChildByName ("IComponent"))
                component.fromBase64Encoding (element->getAllSubText());
        return component;
    }
} // namespace

TEST_F (HostedPluginTest, StateRestoredIntoAFreshInstanceGivesTheSameParameters)
{
    ASSERT_TRUE (plugin.prepare (2));
    applyNonDefaultSettings (plugin);
    expectNonDefaultSettings (plugin);

    const auto state = plugin.getState();
    ASSERT_GT (state.getSize(), 0u);

    HostedPlugin fresh;
    ASSERT_TRUE (fresh.isLoaded()) << fresh.getError();
    fresh.setState (state);

    expectNonDefaultSettings (fresh);

    // Hosts keep the normalised values; the plug-in snaps them, so compare with a small margin.
    const auto expected = normalisedValues (plugin);
    const auto restored = normalisedValues (fresh);
    ASSERT_EQ (restored.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR (restored[i], expected[i], 1.0e-3f) << plugin.get().getParameters()[(int) i]->getName (1024);
}

TEST_F (HostedPluginTest, StateSetBackIntoTheSameInstanceChangesNothing)
{
    // No prepare here, so saving and loading are exercised on an unprepared instance.
    applyNonDefaultSettings (plugin);
    const auto state = plugin.getState();

    plugin.setState (state);
    expectNonDefaultSettings (plugin);

    // A second save after the restore describes the same parameters.
    HostedPlugin fresh;
    ASSERT_TRUE (fresh.isLoaded()) << fresh.getError();
    fresh.setState (plugin.getState());
    expectNonDefaultSettings (fresh);
}

TEST_F (HostedPluginTest, DefaultStateRestoresDefaults)
{
    HostedPlugin fresh;
    ASSERT_TRUE (fresh.isLoaded()) << fresh.getError();
    // A freshly created instance's state stands for the defaults.
    const auto defaults = fresh.getState();

    applyNonDefaultSettings (plugin);
    plugin.setState (defaults);

    for (const auto* parameter : plugin.get().getParameters())
        EXPECT_NEAR (parameter->getValue(), parameter->getDefaultValue(), 1.0e-4f) << parameter->getName (1024);
}

TEST_F (HostedPluginTest, DamagedStateIsRefusedAndChangesNothing)
{
    HostedPlugin source;
    ASSERT_TRUE (source.isLoaded()) << source.getError();
    const auto goodState = source.getState();
    const auto goodComponent = componentStateOf (goodState);
    // More than 16 bytes ensures the half and one-byte cuts are both shorter than the whole and
    // not empty.
    ASSERT_GT (goodComponent.getSize(), 16u);

    juce::MemoryBlock noise (goodComponent.getSize());
    juce::Random random (7);
    // Seed 7 fixes the noise so failures repeat.
    for (size_t i = 0; i < noise.getSize(); ++i)
        noise[i] = static_cast<char> (random.nextInt (256));

    struct Case
    {
        const char* name;
        juce::MemoryBlock component;
    };

    const Case cases[] {
        { "empty", {} },
        { "first half", juce::MemoryBlock (goodComponent.getData(), goodComponent.getSize() / 2) },
        { "first byte only", juce::MemoryBlock (goodComponent.getData(), 1) },
        { "noise", noise },
    };

    // Settings are applied first so a refused load has something visible to keep.
    applyNonDefaultSettings (plugin);
    ASSERT_TRUE (plugin.prepare (2));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Damaged bytes go in through source's valid host frame, so only the plug-in's part is
        // broken.
        plugin.setState (withComponentState (goodState, c.component));
        expectNonDefaultSettings (plugin);

        auto signal = makeSine (2, 1024, 48000.0, 1000.0, -20.0f);
        plugin.process (signal);
        EXPECT_TRUE (allFinite (signal));
    }
}
} // namespace kiro::integration
