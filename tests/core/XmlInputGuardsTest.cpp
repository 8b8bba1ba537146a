/*
 * Tests the checks that run on preset data before it is parsed. isSafeToParseXml refuses
 * declarations, a processing instruction after the opening one, malformed or out-of-range
 * character references, unknown entities and more element openings than its limit.
 * hasEncodedBinaryAttribute looks for base64-prefixed attribute names at any depth.
 * decodeStrictUtf8 accepts only well-formed UTF-8, drops a byte-order mark and leaves its output
 * empty on failure.
 */
#include "core/XmlInputGuards.h"

#include "BinaryData.h"

#include <gtest/gtest.h>

TEST (XmlInputGuards, AcceptsOrdinaryDocuments)
{
    int size = 0;
    // An embedded factory preset serves as a real document that must pass.
    const auto* data = BinaryData::getNamedResource ("Default_tov", size);
    ASSERT_NE (data, nullptr);

    const std::pair<const char*, juce::String> cases[] = {
        { "factory preset", juce::String::createStringFromData (data, size) },
        { "references", "<a b=\"&amp;&lt;&gt;&quot;&apos;&#65;&#x41;&#X10FFFF;\">&amp;</a>" },
        { "comments and CDATA", "<!-- a --><a><!-- b --><![CDATA[<x>]]></a>" },
        { "leading declaration", "  <?xml version=\"1.0\"?>\n<a/>" },
    };

    for (const auto& [name, text] : cases)
    {
        SCOPED_TRACE (name);
        // 256 is the opening limit, so the 257 openings in the refused cases go one over it.
        EXPECT_TRUE (kiro::isSafeToParseXml (text, 256));
    }
}

TEST (XmlInputGuards, RefusesWhatTheParserCannotHandleSafely)
{
    const std::pair<const char*, juce::String> cases[] = {
        { "doctype", "<!DOCTYPE a><a/>" },
        { "entity in lower case", "<!entity x \"y\"><a/>" },
        { "too many openings", juce::String::repeatedString ("<a>", 257) },
        { "processing instruction in content", "<a><?x?>text</a>" },
        { "second declaration", "<?xml version=\"1.0\"?><?xml version=\"1.0\"?><a/>" },
        { "unterminated hex reference at the end", "<a>&#x4" },
        { "unterminated decimal reference", "<a b=\"&#65\"/>" },
        { "empty reference", "<a>&#;</a>" },
        { "too many digits", "<a>&#x000000041;</a>" },
        { "NUL code point", "<a>&#0;</a>" },
        { "surrogate", "<a>&#xD800;</a>" },
        { "beyond Unicode", "<a>&#x110000;</a>" },
        { "unknown entity", "<a>&nbsp;</a>" },
        { "bare ampersand", "<a>R&B</a>" },
    };

    for (const auto& [name, text] : cases)
    {
        SCOPED_TRACE (name);
        EXPECT_FALSE (kiro::isSafeToParseXml (text, 256));
    }
}

TEST (XmlInputGuards, FindsEncodedBinaryAttributesAtAnyDepth)
{
    // Only an attribute name with the base64 prefix counts; a value that starts with it does not.
    EXPECT_FALSE (kiro::hasEncodedBinaryAttribute (*juce::parseXML ("<a b=\"base64:x\"><c d=\"1\"/></a>")));
    EXPECT_TRUE (kiro::hasEncodedBinaryAttribute (*juce::parseXML ("<a base64:b=\"-18.AAAA\"/>")));
    EXPECT_TRUE (kiro::hasEncodedBinaryAttribute (*juce::parseXML ("<a><c><d base64:value=\"4.AAAA\"/></c></a>")));
}

TEST (XmlInputGuards, DecodesOnlyStrictUtf8)
{
    const std::pair<const char*, std::string> valid[] = {
        { "ASCII", "<a/>" },
        { "byte-order mark", "\xef\xbb\xbf<a/>" },
        { "two, three and four bytes", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\x9b" },
        { "empty", "" },
    };

    for (const auto& [name, bytes] : valid)
    {
        SCOPED_TRACE (name);
        juce::String text;
        EXPECT_TRUE (kiro::decodeStrictUtf8 (bytes.data(), bytes.size(), text));
    }

    juce::String text;
    // The byte-order mark is removed from the decoded text.
    ASSERT_TRUE (kiro::decodeStrictUtf8 ("\xef\xbb\xbf<a/>", 7, text));
    EXPECT_EQ (text, "<a/>");

    const std::pair<const char*, std::string> invalid[] = {
        { "overlong three bytes", "a\xe0\x8f\xa1z" },
        { "overlong two bytes", "\xc0\xaf" },
        { "surrogate", "\xed\xa0\x80" },
        { "beyond Unicode", "\xf4\x90\x80\x80" },
        { "truncated at the end", "<a/>\xe2\x82" },
        { "stray continuation", "\x80" },
        { "NUL byte", std::string ("<a/>\0<b/>", 9) },
        { "Latin-1", "caf\xe9" },
        { "UTF-16", std::string ("\xff\xfe<\0a\0/\0>\0", 10) },
    };

    for (const auto& [name, bytes] : invalid)
    {
        SCOPED_TRACE (name);
        // On failure the output is emptied, even though it still held the text from the earlier
        // successful decode.
        EXPECT_FALSE (kiro::decodeStrictUtf8 (bytes.data(), bytes.size(), text));
        EXPECT_TRUE (text.isEmpty());
    }
}
