#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** XML that comes from outside the plug-in (host state, slot blocks, preset
    files) is parsed only through these functions. They refuse document type
    and entity declarations, which the framework's parser would expand or even
    load from disk, and documents with so many tags that its recursive parser
    could run out of stack. */
namespace kiro
{
/** More tags than any state or preset we write holds (about 25). It bounds the
    parser's nesting depth, which must stay well inside a host thread's stack. */
inline constexpr int maxUntrustedXmlTags = 256;

bool isAcceptableUntrustedXml (const juce::String& text);

/** nullptr when the text is refused or does not parse. */
std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text);

/** Reads the framework's XML-to-bytes block (marker, length, UTF-8 text, as
    written by AudioProcessor::copyXmlToBinary). Text that is not valid UTF-8 is
    refused; nullptr on any failure. */
std::unique_ptr<juce::XmlElement> parseUntrustedXmlBlock (const void* data, size_t sizeInBytes);
} // namespace kiro
