#pragma once

#include "core/KIROAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <utility>

/** Helpers for tests that set parameters and build or read saved states. */
namespace kiro::test
{
inline float realValue (KIROAudioProcessor& processor, const char* id)
{
    return processor.parameterState.getRawParameterValue (id)->load();
}

/** Sets a parameter the way a host or the editor does: normalised, notifying. */
inline void setRealValue (KIROAudioProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.parameterState.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

inline juce::MemoryBlock toBinaryBlock (const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    return block;
}

inline juce::MemoryBlock saveState (KIROAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

inline void restoreState (KIROAudioProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), (int) block.getSize());
}

inline void restoreState (KIROAudioProcessor& processor, const juce::XmlElement& state)
{
    restoreState (processor, toBinaryBlock (state));
}

/** The XML of a slot's parameter tree with the given PARAM values. */
inline juce::String slotXml (std::initializer_list<std::pair<const char*, const char*>> params,
                             bool withSentinelVersion = true)
{
    juce::String text = "<PARAMETERS_KIRO";
    if (withSentinelVersion)
        text << " filterOffSentinelsVersion=\"1\"";
    text << ">";
    for (const auto& [id, value] : params)
        text << "<PARAM id=\"" << id << "\" value=\"" << value << "\"/>";
    return text + "</PARAMETERS_KIRO>";
}

/** A slot block in the text form a saved state carries. */
inline juce::String slotBlockText (const juce::String& xmlText)
{
    const auto xml = juce::parseXML (xmlText);
    jassert (xml != nullptr);
    return toBinaryBlock (*xml).toBase64Encoding();
}

/** A KiroState element with the given attributes and STATE_ children (an
    empty text leaves the child out). */
inline std::unique_ptr<juce::XmlElement> makeState (std::initializer_list<std::pair<const char*, juce::String>> attributes,
                                                    const juce::String& stateAText,
                                                    const juce::String& stateBText = {})
{
    auto state = std::make_unique<juce::XmlElement> ("KiroState");
    for (const auto& [name, value] : attributes)
        state->setAttribute (name, value);
    if (stateAText.isNotEmpty())
        state->createNewChildElement ("STATE_A")->addTextElement (stateAText);
    if (stateBText.isNotEmpty())
        state->createNewChildElement ("STATE_B")->addTextElement (stateBText);
    return state;
}
} // namespace kiro::test

namespace kiro::test
{
/** An XML-to-bytes block around any text, well-formed or not. */
inline juce::MemoryBlock rawXmlBlock (const juce::String& text)
{
    juce::MemoryBlock block;
    {
        juce::MemoryOutputStream out (block, false);
        out.writeInt (0x21324356);
        out.writeInt ((int) text.getNumBytesAsUTF8());
        out << text;
        out.writeByte (0);
    }
    return block;
}
} // namespace kiro::test
