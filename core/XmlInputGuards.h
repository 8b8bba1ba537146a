#pragma once

#include <juce_core/juce_core.h>

/** Checks that XML text from outside the plug-in is safe to hand to the
    framework's parser, which trusts its input in ways a hostile file can
    exploit. Well-formed files of ours always pass. */
namespace kiro
{
/** Decodes bytes that must be UTF-8 text (a leading byte-order mark is
    skipped). False for anything else: malformed, overlong or surrogate
    sequences, code points beyond Unicode, or NUL bytes. The framework's
    own check lets overlong sequences through, and its strings then
    miscount their bytes. */
bool decodeStrictUtf8 (const void* data, size_t size, juce::String& text);

/** False for text that
    - declares a DOCTYPE or ENTITY (internal entities expand without bound);
    - has more element openings than maxElementOpenings (the parser recurses
      once per level of nesting, so this bounds the stack it needs);
    - has a processing instruction after the leading XML declaration (the
      parser loops for ever on "<a><?x?>text</a>");
    - has an '&' that does not start a predefined entity or a terminated
      character reference to a valid code point (an unterminated "&#x4" at
      the end makes the parser read past the text). */
bool isSafeToParseXml (const juce::String& text, int maxElementOpenings);

/** True when an element at any depth has an attribute named "base64:...".
    The framework's conversion to a value tree decodes those as binary data
    and allocates whatever size the text declares, so such XML must never
    reach it. */
bool hasEncodedBinaryAttribute (const juce::XmlElement& element);
} // namespace kiro
