#include "core/XmlInputGuards.h"

#include "BinaryData.h"

#include <gtest/gtest.h>

TEST (XmlInputGuards, AcceptsOrdinaryDocuments)
{
    int size = 0;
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
    EXPECT_FALSE (kiro::hasEncodedBinaryAttribute (*juce::parseXML ("<a b=\"base64:x\"><c d=\"1\"/></a>")));
    EXPECT_TRUE (kiro::hasEncodedBinaryAttribute (*juce::parseXML ("<a base64:b=\"-18.AAAA\"/>")));
    EXPECT_TRUE (kiro::hasEncodedBinaryAttribute (*juce::parseXML ("<a><c><d base64:value=\"4.AAAA\"/></c></a>")));
}
