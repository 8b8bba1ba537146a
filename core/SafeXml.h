#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** Parsing XML that comes from outside the plug-in: host state and the slot
    blocks inside it. The text must pass the input guards before the
    framework's parser sees it. */
namespace kiro
{
/** More element openings than any state or slot block we write holds (about
    25). It bounds the parser's nesting depth, which must stay well inside a
    host thread's stack. */
inline constexpr int maxUntrustedXmlElements = 256;

/** nullptr when the text is refused or does not parse. */
std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text);

/** Reads the framework's XML-to-bytes block (marker, length, UTF-8 text, as
    written by AudioProcessor::copyXmlToBinary). Text that is not valid UTF-8 is
    refused; nullptr on any failure. */
std::unique_ptr<juce::XmlElement> parseUntrustedXmlBlock (const void* data, size_t sizeInBytes);
} // namespace kiro
