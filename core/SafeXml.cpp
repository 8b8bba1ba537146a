#include "core/SafeXml.h"

#include "core/XmlInputGuards.h"

#include <cstring>
#include <limits>

namespace kiro
{
namespace
{
    constexpr juce::uint32 xmlBlockMarker = 0x21324356; // the framework's copyXmlToBinary marker
    constexpr size_t xmlBlockHeaderBytes = 8;
} // namespace

std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text)
{
    if (! isSafeToParseXml (text, maxUntrustedXmlElements))
        return {};

    return juce::parseXML (text);
}

std::unique_ptr<juce::XmlElement> parseUntrustedXmlBlock (const void* data, size_t sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= xmlBlockHeaderBytes)
        return {};

    const auto* bytes = static_cast<const char*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != xmlBlockMarker)
        return {};

    // The length field is signed for the framework's reader, so anything it
    // would read as negative or zero is refused here too.
    const auto declaredLength = (juce::int32) juce::ByteOrder::littleEndianInt (bytes + 4);
    if (declaredLength <= 0)
        return {};

    const auto* text = bytes + xmlBlockHeaderBytes;
    const auto available = juce::jmin (sizeInBytes - xmlBlockHeaderBytes, (size_t) declaredLength);

    // The writer ends the text with a zero byte; the framework's reader stops at
    // the first one too, so nothing after it counts.
    const auto* terminator = static_cast<const char*> (std::memchr (text, 0, available));
    const auto length = terminator != nullptr ? (size_t) (terminator - text) : available;

    if (length == 0 || length > (size_t) std::numeric_limits<int>::max()
        || ! juce::CharPointer_UTF8::isValidString (text, (int) length))
        return {};

    return parseUntrustedXml (juce::String (juce::CharPointer_UTF8 (text), juce::CharPointer_UTF8 (text + length)));
}
} // namespace kiro
