// The plug-in's saved state with both A/B slots, seen through the VST3 host:
// the component part of the host's state is the plug-in's own block.
#include "PluginHost.h"

namespace kiro::integration
{
namespace
{
    // Wraps XML in the binary form JUCE processors store state in, the same form that both the
    // host's state and the plug-in's own block are read back with.
    juce::MemoryBlock xmlBlock (const juce::XmlElement& xml)
    {
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (xml, block);
        return block;
    }

    juce::MemoryBlock xmlTextBlock (const juce::String& text)
    {
        const auto xml = juce::parseXML (text);
        // Text that does not parse gives an empty block, which callers then base-64 encode like
        // any other.
        return xml != nullptr ? xmlBlock (*xml) : juce::MemoryBlock();
    }

    /** A slot in the text form the plug-in's state carries. */
    juce::String slotText (const juce::String& parameters, const juce::String& rootAttributes = " filterOffSentinelsVersion=\"1\"")
    {
        // A slot is the parameter tree as binary XML, then base-64 text; the default root
        // attribute marks it with filterOffSentinelsVersion 1, and passing other attributes leaves
        // that mark out.
        return xmlTextBlock ("<PARAMETERS_KIRO" + rootAttributes + ">" + parameters + "</PARAMETERS_KIRO>").toBase64Encoding();
    }

    juce::String param (const char* id, const char* value)
    {
        return juce::String ("<PARAM id=\"") + id + "\" value=\"" + value + "\"/>";
    }

    /** Slot B active at -6 dB threshold and 250 ms release, slot A at -12 dB and
        50% mix, keys, references and marks that differ from a fresh instance,
        and bypass on. */
    std::unique_ptr<juce::XmlElement> eventfulState (const juce::String& stateAText, const juce::String& stateBText)
    {
        auto state = std::make_unique<juce::XmlElement> ("KiroState");
        // isStateA 0 makes slot B the active one, so its values are the ones the parameters show
        // after loading.
        state->setAttribute ("isStateA", "0");
        state->setAttribute ("uiShortcutsEnabled", "1");
        state->setAttribute ("globalBypassOn", "1");
        state->setAttribute ("presetAPath", "Factory/Smooth");
        state->setAttribute ("presetBPath", "User/Mine");
        state->setAttribute ("dirtyA", "1");
        state->setAttribute ("dirtyB", "0");
        // The references hold only a threshold; the test expects the saved state to come back with
        // these rewritten in a longer form.
        state->setAttribute ("baseA", "threshold=0.1;");
        state->setAttribute ("baseB", "threshold=0.85;");
        state->createNewChildElement ("STATE_A")->addTextElement (stateAText);
        state->createNewChildElement ("STATE_B")->addTextElement (stateBText);
        return state;
    }

    juce::String validSlotA() { return slotText (param ("threshold", "-12") + param ("mix", "0.5")); }
    juce::String validSlotB() { return slotText (param ("threshold", "-6") + param ("releaseMs", "250")); }

    /** The host's state with its component part replaced. */
    juce::MemoryBlock withComponent (const juce::MemoryBlock& hostState, const juce::MemoryBlock& component)
    {
        const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
        auto* element = xml != nullptr ? xml->getChildByName ("IComponent") : nullptr;
        if (element == nullptr)
        {
            // Reported as a test failure, and the empty block returned is then passed to the
            // plug-in as the host state.
            ADD_FAILURE() << "The host's state has no component part";
            return {};
        }

        // Old content is cleared so the new base-64 text is the element's only content.
        element->deleteAllChildElements();
        element->addTextElement (component.toBase64Encoding());
        return xmlBlock (*xml);
    }

    /** The plug-in's own block inside the host's state, without the wrapper's
        trailing private data. */
    juce::MemoryBlock pluginBlock (const juce::MemoryBlock& hostState)
    {
        juce::MemoryBlock component;
        if (const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
            if (const auto* element = xml->getChildByName ("IComponent"))
                component.fromBase64Encoding (element->getAllSubText());

        // Anything shorter than the 8-byte header of the binary XML form cannot hold a length and
        // yields an empty block.
        if (component.getSize() < 8)
            return {};

        // Bytes 4 to 7 hold the XML text's length, little-endian; the block keeps the 8-byte
        // header, the text and its terminating zero, so 100 bytes of text give 109, and whatever
        // the wrapper appends after them is dropped.
        const auto length = (size_t) juce::ByteOrder::littleEndianInt (static_cast<const char*> (component.getData()) + 4);
        // jmin keeps a length field larger than the data from reading past its end.
        return juce::MemoryBlock (component.getData(), juce::jmin (component.getSize(), 8 + length + 1));
    }

    std::unique_ptr<juce::XmlElement> pluginState (const HostedPlugin& plugin)
    {
        const auto block = pluginBlock (plugin.getState());
        // Null when the plug-in's block is empty or not binary XML, which the tests check before
        // use.
        return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    }

    std::vector<float> normalisedValues (const HostedPlugin& plugin)
    {
        std::vector<float> values;
        // Values come in getParameters order, so two instances of the plug-in compare index by
        // index.
        for (const auto* parameter : plugin.get().getParameters())
            values.push_back (parameter->getValue());
        return values;
    }

    // Decodes the base-64 slot text under slotTag and returns the value of the PARAM with the
    // given id, or an empty string when the slot, its XML or the id is missing.
    juce::String slotParameterValue (const juce::XmlElement& state, const char* slotTag, const char* id)
    {
        juce::MemoryBlock block;
        if (const auto* slot = state.getChildByName (slotTag))
            block.fromBase64Encoding (slot->getAllSubText());

        if (const auto tree = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize()))
            for (const auto* child : tree->getChildIterator())
                if (child->getStringAttribute ("id") == id)
                    return child->getStringAttribute ("value");

        return {};
    }
} // namespace

TEST_F (HostedPluginTest, BothSlotsAndTheSessionSurviveASaveThroughTheHost)
{
    // A real host state of the untouched instance serves as the frame into which test blocks are
    // placed.
    const auto hostTemplate = plugin.getState();
    plugin.setState (withComponent (hostTemplate, xmlBlock (*eventfulState (validSlotA(), validSlotB()))));

    // Shown values come from slot B, the active one, and bypassOn follows globalBypassOn.
    EXPECT_EQ (plugin.getText ("threshold"), "-6.00 dB");
    EXPECT_EQ (plugin.getText ("releaseMs"), "250 ms");
    EXPECT_EQ (plugin.getText ("bypassOn"), "On");

    const auto saved = plugin.getState();
    const auto state = pluginState (plugin);
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getStringAttribute ("isStateA"), "0");
    EXPECT_EQ (state->getStringAttribute ("globalBypassOn"), "1");
    EXPECT_EQ (state->getStringAttribute ("presetAPath"), "Factory/Smooth");
    EXPECT_EQ (state->getStringAttribute ("presetBPath"), "User/Mine");
    EXPECT_EQ (state->getStringAttribute ("dirtyA"), "1"); // inactive: kept as saved
    EXPECT_EQ (state->getStringAttribute ("dirtyB"), "0"); // active: matches its reference
    EXPECT_TRUE (state->getStringAttribute ("baseA").startsWith ("inputGain="));
    // 0.1 is kept as the nearest float and written with more digits, so the reference reads
    // 0.100000001.
    EXPECT_TRUE (state->getStringAttribute ("baseA").contains ("threshold=0.100000001;"));
    EXPECT_EQ (slotParameterValue (*state, "STATE_A", "threshold").getFloatValue(), -12.0f);
    EXPECT_EQ (slotParameterValue (*state, "STATE_B", "releaseMs").getFloatValue(), 250.0f);

    HostedPlugin fresh;
    ASSERT_TRUE (fresh.isLoaded()) << fresh.getError();
    fresh.setState (saved);

    // Only the plug-in's block is compared, since pluginBlock cuts off the wrapper's trailing
    // data.
    EXPECT_EQ (normalisedValues (fresh), normalisedValues (plugin));
    EXPECT_EQ (pluginBlock (fresh.getState()), pluginBlock (saved));
}

TEST_F (HostedPluginTest, MalformedSlotStatesChangeNothing)
{
    const auto hostTemplate = plugin.getState();
    const auto eventful = xmlBlock (*eventfulState (validSlotA(), validSlotB()));
    plugin.setState (withComponent (hostTemplate, eventful));
    // Prepared so every case can be followed by processing a block.
    ASSERT_TRUE (plugin.prepare (2));

    // Puts the same text in both slots, so both slots are damaged alike.
    const auto slotWith = [] (const juce::String& stateAText) { return xmlBlock (*eventfulState (stateAText, stateAText)); };

    juce::MemoryBlock noise (eventful.getSize());
    // A fixed seed makes the random case the same on every run.
    juce::Random random (3);
    random.fillBitsRandomly (noise.getData(), noise.getSize());

    auto wrongRoot = eventfulState (validSlotA(), validSlotB());
    // Only the case of the root tag differs from the name the plug-in accepts in the eventful
    // state.
    wrongRoot->setTagName ("kirostate");

    struct Case
    {
        const char* name;
        juce::MemoryBlock component;
    };

    const Case cases[] {
        { "root in other case", xmlBlock (*wrongRoot) },
        { "bare parameter tree", xmlTextBlock ("<PARAMETERS_KIRO>" + param ("threshold", "-3") + "</PARAMETERS_KIRO>") },
        { "negative byte count", slotWith ("-1.AAAA") },
        { "huge byte count", slotWith ("99999999999.AAAA") },
        { "not base-64", slotWith ("@@@@") },
        { "value not a number", slotWith (slotText (param ("threshold", "abc"))) },
        { "unknown parameter", slotWith (slotText (param ("ceiling", "-1"))) },
        { "foreign element", slotWith (slotText (param ("threshold", "-3") + "<EVIL/>")) },
        { "wrong slot root", slotWith (xmlTextBlock ("<STATE>" + param ("threshold", "-3") + "</STATE>").toBase64Encoding()) },
        { "truncated", juce::MemoryBlock (eventful.getData(), eventful.getSize() / 2) },
        { "random bytes", noise },
    };

    // The reference is taken after the eventful state is loaded, and every case is measured
    // against it.
    const auto before = pluginBlock (plugin.getState());
    const auto valuesBefore = normalisedValues (plugin);
    ASSERT_FALSE (before.isEmpty());

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case is wrapped in the same host frame, so only the plug-in's part differs from a
        // valid load.
        plugin.setState (withComponent (hostTemplate, c.component));

        EXPECT_EQ (normalisedValues (plugin), valuesBefore);
        // A refused state must leave even the saved bytes unchanged, not only the parameter
        // values.
        EXPECT_EQ (pluginBlock (plugin.getState()), before);

        // Processing after each case checks that the audio stays finite after a refused load.
        auto signal = makeSine (2, 1024, 48000.0, 1000.0, -20.0f);
        plugin.process (signal);
        EXPECT_TRUE (allFinite (signal));
    }
}
} // namespace kiro::integration
