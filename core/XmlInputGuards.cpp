/*
 * Screens XML that comes from outside before and after the framework's parser handles it.
 * decodeStrictUtf8 checks the raw bytes and turns them into a string. isSafeToParseXml scans that
 * text, character by character, for declarations, element count, stray processing instructions and
 * malformed references. hasEncodedBinaryAttribute needs the parsed element tree, so it runs after
 * parsing. Each check depends only on its arguments.
 */
#include "core/XmlInputGuards.h"

#include <limits>

namespace kiro
{
namespace
{
    /** An upper bound on the elements the parser can open: every '<' that
        does not start a closing tag, comment, CDATA or declaration. */
    int countElementOpenings (const juce::String& text)
    {
        int openings = 0;

        for (auto p = text.getCharPointer(); ! p.isEmpty();)
        {
            if (p.getAndAdvance() != '<')
                continue;

            // After the '<', p already points at the next character. '/' starts a closing tag and
            // '!' starts a comment, CDATA or declaration. '?' and the end of the text still count,
            // which only raises the bound. Example: "<a><b/></a>" counts 2.
            const auto next = *p;
            if (next != '/' && next != '!')
                ++openings;
        }

        return openings;
    }

    bool hasProcessingInstructionInBody (const juce::String& text)
    {
        // Only one leading declaration is skipped: the search starts after its first "?>". So
        // "<?xml?><a/>" passes and "<?xml?><?x?>" fails.
        auto body = text.trimStart();
        if (body.startsWith ("<?"))
            body = body.fromFirstOccurrenceOf ("?>", false, false);
        return body.contains ("<?");
    }

    bool isValidCodePoint (juce::int64 code)
    {
        // Rejects zero, the surrogate range and anything past the last Unicode code point. For
        // example, 0xD800 fails and 0xFFFF passes.
        return code > 0 && code <= 0x10ffff && ! (code >= 0xd800 && code <= 0xdfff);
    }

    /** p points just past '&'. */
    bool isWellFormedReference (juce::String::CharPointerType p)
    {
        // Each predefined name is matched together with its ';'. So "&amp" without one falls
        // through to the numeric branch, where 'a' is not '#' and it fails.
        for (const auto* name : { "amp;", "lt;", "gt;", "quot;", "apos;" })
            if (p.compareUpTo (juce::CharPointer_ASCII (name), (int) std::strlen (name)) == 0)
                return true;

        if (p.getAndAdvance() != '#')
            return false;

        const auto hex = *p == 'x' || *p == 'X';
        if (hex)
            ++p;

        // The parser's own limits: 8 hexadecimal or 12 decimal digits.
        const auto maxDigits = hex ? 8 : 12;
        juce::int64 code = 0;
        int digits = 0;

        for (;;)
        {
            const auto c = p.getAndAdvance();
            if (c == ';')
                return digits > 0 && isValidCodePoint (code);

            const auto value = hex ? juce::CharacterFunctions::getHexDigitValue (c)
                                   : (c >= '0' && c <= '9' ? (int) (c - '0') : -1);
            // Reaching the end of the text yields the terminator, which is neither ';' nor a
            // digit, so an unterminated reference fails. The digit cap also keeps code far below
            // int64 overflow. Example: "&#x41;" reads two digits and gives 0x41. "&#;" fails
            // because digits is 0.
            if (value < 0 || ++digits > maxDigits)
                return false;

            code = code * (hex ? 16 : 10) + value;
        }
    }

    bool hasOnlyWellFormedReferences (const juce::String& text)
    {
        for (auto p = text.getCharPointer(); ! p.isEmpty();)
            if (p.getAndAdvance() == '&' && ! isWellFormedReference (p))
                return false;

        return true;
    }
    bool isStrictUtf8 (const juce::uint8* bytes, size_t size)
    {
        for (size_t i = 0; i < size;)
        {
            const auto lead = bytes[i];

            // A NUL byte fails even though it would otherwise pass as one-byte ASCII.
            if (lead == 0)
                return false;

            if (lead < 0x80)
            {
                ++i;
                continue;
            }

            size_t extra = 0;
            juce::uint32 code = 0, smallest = 0;

            // The lead byte's high bits give the number of continuation bytes and the smallest
            // code point that length may encode. This catches overlong forms: C0 80 decodes to 0,
            // which is below 0x80, and fails.
            if ((lead & 0xe0) == 0xc0)      { extra = 1; code = lead & 0x1fu; smallest = 0x80; }
            else if ((lead & 0xf0) == 0xe0) { extra = 2; code = lead & 0x0fu; smallest = 0x800; }
            else if ((lead & 0xf8) == 0xf0) { extra = 3; code = lead & 0x07u; smallest = 0x10000; }
            else return false;

            // size - i counts the bytes left, including the lead. Having no more than extra of
            // them means the sequence is cut off at the end, and it fails without reading past the
            // buffer.
            if (size - i <= extra)
                return false;

            for (size_t k = 1; k <= extra; ++k)
            {
                const auto next = bytes[i + k];
                if ((next & 0xc0) != 0x80)
                    return false;
                code = (code << 6) | (next & 0x3fu);
            }

            // A four-byte lead from F5 to F7 passes the mask test but decodes above 0x10FFFF.
            // Encoded surrogates such as ED A0 80 also decode to a value isValidCodePoint refuses.
            if (code < smallest || ! isValidCodePoint (code))
                return false;

            i += extra + 1;
        }

        return true;
    }
} // namespace

bool decodeStrictUtf8 (const void* data, size_t size, juce::String& text)
{
    text.clear();

    // Sizes above the int maximum are refused because juce::String::fromUTF8 takes an int length.
    if (data == nullptr || size > (size_t) std::numeric_limits<int>::max())
        return false;

    auto* bytes = static_cast<const juce::uint8*> (data);
    // The UTF-8 byte-order mark is dropped before validation and does not reach the text.
    if (size >= 3 && bytes[0] == 0xef && bytes[1] == 0xbb && bytes[2] == 0xbf)
    {
        bytes += 3;
        size -= 3;
    }

    if (! isStrictUtf8 (bytes, size))
        return false;

    text = juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes), (int) size);
    return true;
}

bool isSafeToParseXml (const juce::String& text, int maxElementOpenings)
{
    // Any one failed test rejects the text, and && stops at the first failure. The DOCTYPE and
    // ENTITY searches ignore case, so lower-case spellings are refused too.
    return ! text.containsIgnoreCase ("<!DOCTYPE") && ! text.containsIgnoreCase ("<!ENTITY")
           && countElementOpenings (text) <= maxElementOpenings
           && ! hasProcessingInstructionInBody (text)
           && hasOnlyWellFormedReferences (text);
}

bool hasEncodedBinaryAttribute (const juce::XmlElement& element)
{
    // The "base64:" prefix is matched regardless of case. The walk then recurses into every child
    // element and stops at the first hit.
    for (int i = 0; i < element.getNumAttributes(); ++i)
        if (element.getAttributeName (i).startsWithIgnoreCase ("base64:"))
            return true;

    for (const auto* child : element.getChildIterator())
        if (hasEncodedBinaryAttribute (*child))
            return true;

    return false;
}
} // namespace kiro
