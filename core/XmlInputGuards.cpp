#include "core/XmlInputGuards.h"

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

            const auto next = *p;
            if (next != '/' && next != '!')
                ++openings;
        }

        return openings;
    }

    bool hasProcessingInstructionInBody (const juce::String& text)
    {
        auto body = text.trimStart();
        if (body.startsWith ("<?"))
            body = body.fromFirstOccurrenceOf ("?>", false, false);
        return body.contains ("<?");
    }

    bool isValidCodePoint (juce::int64 code)
    {
        return code > 0 && code <= 0x10ffff && ! (code >= 0xd800 && code <= 0xdfff);
    }

    /** p points just past '&'. */
    bool isWellFormedReference (juce::String::CharPointerType p)
    {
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
} // namespace

bool isSafeToParseXml (const juce::String& text, int maxElementOpenings)
{
    return ! text.containsIgnoreCase ("<!DOCTYPE") && ! text.containsIgnoreCase ("<!ENTITY")
           && countElementOpenings (text) <= maxElementOpenings
           && ! hasProcessingInstructionInBody (text)
           && hasOnlyWellFormedReferences (text);
}

bool hasEncodedBinaryAttribute (const juce::XmlElement& element)
{
    for (int i = 0; i < element.getNumAttributes(); ++i)
        if (element.getAttributeName (i).startsWithIgnoreCase ("base64:"))
            return true;

    for (const auto* child : element.getChildIterator())
        if (hasEncodedBinaryAttribute (*child))
            return true;

    return false;
}
} // namespace kiro
