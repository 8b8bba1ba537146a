/*
 * Verifies the resources compiled into BinaryData: their names, order, sizes and lookup, the
 * format of the embedded images, and the exact text and values of the twenty factory presets.
 * resourceTable mirrors the generated lists entry by entry, with the presets first so the preset
 * tests can walk its first presetCount rows. Preset texts are read through resourceText and
 * checked both line by line against a fixed layout and as parsed XML through presetValues.
 */
#include "parameters/ParameterIds.h"
#include "core/ResourceNames.h"

#include <BinaryData.h>

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace
{
// The first presetCount rows of resourceTable are the .tov presets; the preset tests index the
// table up to this count, so presets must stay at its front.
constexpr int presetCount = 20;

// Expected name, source file and content of one embedded resource; width is 0 for every row that
// is not an image, which the image test uses to skip it.
struct Resource
{
    const char* name;
    const char* file;
    int size; // 0 for images, whose content is free as long as the format holds
    int width, height;
};

// Must list the resources in the same order as BinaryData::namedResourceList, since the table test
// compares the two by index.
const Resource resourceTable[] {
    { "_808_Texture_tov", "808 Texture.tov", 932, 0, 0 },
    { "Acoustic_Guitar_Juice_tov", "Acoustic Guitar Juice.tov", 931, 0, 0 },
    { "Crunchy_Mess_tov", "Crunchy Mess.tov", 931, 0, 0 },
    { "Default_tov", "Default.tov", 930, 0, 0 },
    { "Exciting_Mix_Bus_tov", "Exciting Mix Bus.tov", 929, 0, 0 },
    { "Huge_Drum_Rooms_tov", "Huge Drum Rooms.tov", 933, 0, 0 },
    { "I_Like_It_Hot_tov", "I Like It Hot.tov", 931, 0, 0 },
    { "Kick_Attack_tov", "Kick Attack.tov", 930, 0, 0 },
    { "Loop_Destroyer_tov", "Loop Destroyer.tov", 930, 0, 0 },
    { "Loop_Enhancer_1_tov", "Loop Enhancer 1.tov", 930, 0, 0 },
    { "Loop_Enhancer_2_tov", "Loop Enhancer 2.tov", 930, 0, 0 },
    { "Master_Touch_tov", "Master Touch.tov", 930, 0, 0 },
    { "Overheads_Smoother_tov", "Overheads Smoother.tov", 932, 0, 0 },
    { "Perfect_Voice_Leveler_tov", "Perfect Voice Leveler.tov", 930, 0, 0 },
    { "RockNRoll_Vox_tov", "RockNRoll Vox.tov", 931, 0, 0 },
    { "Smooth_tov", "Smooth.tov", 931, 0, 0 },
    { "Snare_Top_tov", "Snare Top.tov", 930, 0, 0 },
    { "Sticky_tov", "Sticky.tov", 931, 0, 0 },
    { "The_One_tov", "The One.tov", 931, 0, 0 },
    { "Vocal_Push_tov", "Vocal Push.tov", 934, 0, 0 },
    { "VELTA_KNOB_BLACK_png", "VELTA_KNOB_BLACK.png", 0, 128, 128 },
    { "JostBlack_ttf", "JostBlack.ttf", 61692, 0, 0 },
    { "MontserratBold_ttf", "MontserratBold.ttf", 335788, 0, 0 },
    { "MontserratLight_ttf", "MontserratLight.ttf", 330888, 0, 0 },
    { "MontserratMedium_ttf", "MontserratMedium.ttf", 330872, 0, 0 },
    { "KIRO_BG_png", "KIRO_BG.png", 0, 1664, 960 },
    { "KIRO_BG_BLUE_png", "KIRO_BG_BLUE.png", 0, 1664, 960 },
    { "KIRO_BG_PURPLE_png", "KIRO_BG_PURPLE.png", 0, 1664, 960 },
    { "KIRO_BG_SKYBLUE_png", "KIRO_BG_SKYBLUE.png", 0, 1664, 960 },
    { "KIRO_KNOB_BLUE_png", "KIRO_KNOB_BLUE.png", 0, 224, 224 },
    { "KIRO_KNOB_WHITR_png", "KIRO_KNOB_WHITR.png", 0, 128, 128 },
    { "KIRO_SLIDER_png", "KIRO_SLIDER.png", 0, 80, 48 },
};

// Order in which every factory preset lists its parameters.
const char* const presetParameterOrder[] {
    "autoGainOn", "autoRelease", "bypassOn", "clarity", "depth", "detail", "detectorPeak", "drive",
    "dualMono", "inputGain", "kneeHard", "mix", "mode", "outputGain", "releaseMs", "safeMode",
    "scHpf", "threshold", "tilt", "trafoOn", "outputHpf", "outputLpf",
};

// Written with one decimal; every other value has two.
const std::set<juce::String> oneDecimalParameters {
    "autoGainOn", "autoRelease", "bypassOn", "detectorPeak", "dualMono", "kneeHard", "mode",
    "safeMode", "scHpf", "trafoOn", "outputHpf", "outputLpf",
};

// Returns the named resource decoded as UTF-8, or an empty string for an unknown name;
// getNamedResource writes the byte count into size.
juce::String resourceText (const char* name)
{
    auto size = 0;
    const auto* data = BinaryData::getNamedResource (name, size);
    return data == nullptr ? juce::String() : juce::String::fromUTF8 (data, size);
}

/** id -> value text of a preset, or empty when it does not parse as one PARAMETERS_KIRO tree. */
std::map<juce::String, juce::String> presetValues (const juce::String& text)
{
    std::map<juce::String, juce::String> values;
    const auto xml = juce::parseXML (text);

    // A document not rooted at the tree type yields an empty map, which the caller's check for 22
    // entries then reports.
    if (xml == nullptr || ! xml->hasTagName (kiro::ids::treeType))
        return values;

    // Only PARAM children are read, and emplace keeps the first value when an id repeats, so a
    // duplicate shrinks the map below 22.
    for (const auto* param : xml->getChildIterator())
        if (param->hasTagName ("PARAM"))
            values.emplace (param->getStringAttribute ("id"), param->getStringAttribute ("value"));

    return values;
}
} // namespace

TEST (EmbeddedResources, ResourceNameReplacesNonAlphanumericsAndGuardsALeadingDigit)
{
    // Every character other than a letter or digit becomes an underscore, and a leading digit gets
    // one more underscore in front, so "9" becomes "_9" while "_9.png" only has its dot replaced.
    const std::pair<const char*, const char*> cases[] {
        { "808 Texture.tov", "_808_Texture_tov" },
        { "RockNRoll Vox.tov", "RockNRoll_Vox_tov" },
        { "KIRO_BG.png", "KIRO_BG_png" },
        { "", "" },
        { "9", "_9" },
        { "_9.png", "_9_png" },
        { "a-b+c (1).tov", "a_b_c__1__tov" },
    };

    for (const auto& [file, expected] : cases)
    {
        SCOPED_TRACE (file);
        EXPECT_EQ (kiro::resourceNameForFile (file), expected);
    }
}

TEST (EmbeddedResources, TablesListTheResourcesInTheirFixedOrder)
{
    // The counts must agree before resourceTable is indexed by the generated list's length.
    ASSERT_EQ (BinaryData::namedResourceListSize, (int) std::size (resourceTable));
    std::set<const char*> distinctData;

    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        const auto& r = resourceTable[i];
        SCOPED_TRACE (r.name);
        EXPECT_STREQ (BinaryData::namedResourceList[i], r.name);
        EXPECT_STREQ (BinaryData::originalFilenames[i], r.file);
        EXPECT_EQ (kiro::resourceNameForFile (r.file), r.name);

        // size starts at -1 so a lookup that leaves it untouched fails the greater-than-zero
        // check.
        auto size = -1;
        const auto* data = BinaryData::getNamedResource (r.name, size);
        ASSERT_NE (data, nullptr);
        EXPECT_GT (size, 0);
        // Collecting the data pointers shows that no two names reach the same bytes.
        distinctData.insert (data);

        // Images carry no fixed size in the table, so only fonts and presets have their byte
        // length checked.
        if (r.size != 0)
        {
            EXPECT_EQ (size, r.size);
        }
    }

    EXPECT_EQ (distinctData.size(), std::size (resourceTable)) << "every name reaches its own resource";
}

TEST (EmbeddedResources, LookupRefusesWhatIsNotAResourceName)
{
    auto size = 0;
    ASSERT_NE (BinaryData::getNamedResource ("Default_tov", size), nullptr);
    EXPECT_EQ (size, 930);
    // The lookup hands back the same pointer as the generated BinaryData::Default_tov symbol.
    EXPECT_EQ (BinaryData::getNamedResource ("Default_tov", size), BinaryData::Default_tov);

    // Lookup is exact: null, empty, the original file name, a different case and a trailing space
    // all fail, and each failure sets size back to 0 from the 1234 written just before.
    for (const auto* name : { static_cast<const char*> (nullptr), "", "Default.tov", "default_tov", "Default_tov " })
    {
        SCOPED_TRACE (name == nullptr ? "null" : name);
        size = 1234;
        EXPECT_EQ (BinaryData::getNamedResource (name, size), nullptr);
        EXPECT_EQ (size, 0);
    }
}

TEST (EmbeddedResources, ImagesDecodeAtTheirDrawnSizesAsEightBitRgba)
{
    for (const auto& r : resourceTable)
    {
        if (r.width == 0)
            continue;

        SCOPED_TRACE (r.name);
        auto size = 0;
        const auto* data = BinaryData::getNamedResource (r.name, size);
        ASSERT_NE (data, nullptr);

        // Decoding must succeed and give exactly the table's width and height.
        const auto image = juce::ImageFileFormat::loadFrom (data, (size_t) size);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), r.width);
        EXPECT_EQ (image.getHeight(), r.height);

        // The PNG header's bit depth and colour type: 8 bits, RGBA (6).
        ASSERT_GT (size, 26);
        EXPECT_EQ ((int) (unsigned char) data[24], 8);
        EXPECT_EQ ((int) (unsigned char) data[25], 6);
    }
}

TEST (EmbeddedResources, PresetsHoldExactlyOneValueForEveryParameter)
{
    // Each preset must parse as XML with the tree type, carry the sentinel version attribute and
    // hold one PARAM per parameter.
    for (int i = 0; i < presetCount; ++i)
    {
        SCOPED_TRACE (resourceTable[i].file);
        const auto text = resourceText (resourceTable[i].name);
        const auto xml = juce::parseXML (text);
        ASSERT_NE (xml, nullptr);
        EXPECT_TRUE (xml->hasTagName (kiro::ids::treeType));
        EXPECT_EQ (xml->getStringAttribute (kiro::ids::filterOffSentinelsVersion), "1");

        // A multiset keeps duplicates, so the total size and a count of 1 per id together catch
        // both repeated and missing ids.
        std::multiset<juce::String> ids;
        for (const auto* param : xml->getChildIterator())
        {
            EXPECT_TRUE (param->hasTagName ("PARAM"));
            ids.insert (param->getStringAttribute ("id"));
        }

        EXPECT_EQ (ids.size(), kiro::ids::allParameters.size());
        for (const auto* id : kiro::ids::allParameters)
            EXPECT_EQ (ids.count (id), 1u) << id;
    }
}

TEST (EmbeddedResources, PresetTextsFollowTheFileLayout)
{
    for (int i = 0; i < presetCount; ++i)
    {
        SCOPED_TRACE (resourceTable[i].file);
        const auto text = resourceText (resourceTable[i].name);

        // Presets use bare line feeds only and must end with one.
        EXPECT_FALSE (text.containsChar ('\r'));
        ASSERT_TRUE (text.endsWithChar ('\n'));

        // 26 text lines; the final line feed opens an empty 27th.
        const auto lines = juce::StringArray::fromLines (text);
        ASSERT_EQ (lines.size(), 27);
        EXPECT_EQ (lines[26], "");
        EXPECT_EQ (lines[0], "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
        EXPECT_EQ (lines[1], "");
        EXPECT_EQ (lines[2], "<PARAMETERS_KIRO filterOffSentinelsVersion=\"1\">");
        EXPECT_EQ (lines[25], "</PARAMETERS_KIRO>");

        // Entries 3 to 24 of lines hold the 22 PARAM lines, one per id in presetParameterOrder.
        for (int p = 0; p < 22; ++p)
        {
            const auto id = juce::String (presetParameterOrder[p]);
            const auto& line = lines[3 + p];
            SCOPED_TRACE (line);
            ASSERT_TRUE (line.startsWith ("  <PARAM id=\"" + id + "\" value=\""));
            ASSERT_TRUE (line.endsWith ("\"/>"));

            const auto value = line.fromFirstOccurrenceOf ("value=\"", false, false).upToFirstOccurrenceOf ("\"", false, false);
            const auto decimals = oneDecimalParameters.count (id) != 0 ? 1 : 2;
            // The digits after the last dot must number exactly one or two, and formatting the
            // parsed number with that many decimals must give the same text, so 0.50 passes while
            // .5 or 0.500 do not.
            EXPECT_EQ (value.fromLastOccurrenceOf (".", false, false).length(), decimals);
            EXPECT_EQ (value, juce::String (value.getDoubleValue(), decimals));
        }
    }
}

TEST (EmbeddedResources, FactoryPresetsStoreTheirVoicings)
{
    // inputGain outputGain releaseMs threshold kneeHard detectorPeak autoRelease dualMono mode scHpf depth tilt clarity drive detail
    const char* const columns[] { "inputGain", "outputGain", "releaseMs", "threshold", "kneeHard", "detectorPeak", "autoRelease", "dualMono",
                                  "mode", "scHpf", "depth", "tilt", "clarity", "drive", "detail" };
    // One row per preset in resourceTable order, one column per entry of columns; the switch and
    // mode columns hold whole numbers.
    const double voicings[presetCount][15] {
        { 6.15, 0.00, 477.01, -19.83, 0, 1, 0, 0, 0, 20, 1.58, 0.58, -12.00, 0.63, 0.00 },
        { 5.06, -0.97, 135.50, -31.57, 0, 0, 0, 1, 1, 20, 1.39, 2.68, 7.15, 0.60, 1.97 },
        { 0.00, 0.00, 100.00, -18.00, 1, 0, 0, 1, 1, 20, 8.44, 0.00, -5.53, 1.00, 4.21 },
        { 0.00, 0.00, 100.00, -18.00, 0, 1, 0, 0, 0, 20, 0.00, 0.00, 0.00, 0.00, 0.00 },
        { 0.00, 1.15, 35.54, -18.00, 0, 1, 0, 0, 0, 20, 0.36, 0.41, 0.70, 0.16, 1.13 },
        { 6.66, -0.48, 204.13, -25.57, 0, 1, 0, 1, 0, 20, 13.22, 0.00, -1.47, 0.70, 2.07 },
        { 4.00, -4.00, 100.00, -18.00, 0, 1, 0, 1, 3, 20, 4.00, 0.00, 0.00, 0.80, 0.50 },
        { 4.28, -2.41, 82.10, -23.23, 0, 1, 0, 0, 3, 20, 7.10, 0.00, 6.88, 0.21, 0.00 },
        { 3.50, 1.64, 321.79, -22.77, 1, 1, 0, 0, 2, 20, 6.29, 0.56, 0.83, 1.00, 1.59 },
        { 0.00, 2.96, 100.00, -18.36, 1, 1, 0, 0, 2, 20, 0.00, 0.00, 2.67, 0.17, 1.59 },
        { 2.17, 1.64, 321.79, -14.81, 1, 1, 0, 0, 2, 20, 6.29, 0.56, 0.83, 0.17, 1.59 },
        { 0.00, 0.33, 205.71, -18.49, 0, 0, 0, 0, 3, 20, 0.92, 0.00, 0.31, 0.14, 0.99 },
        { 3.17, -0.97, 100.00, -25.63, 0, 1, 0, 1, 0, 20, -7.46, 0.71, 0.95, 0.51, 3.36 },
        { 1.56, 2.23, 144.87, -19.61, 0, 0, 1, 0, 0, 70, 0.00, 0.00, 0.36, 0.10, 4.80 },
        { 3.49, 2.26, 10.00, -23.51, 0, 0, 1, 0, 1, 70, -24.00, 0.00, 0.36, 0.85, 0.00 },
        { 6.00, -6.00, 100.00, -23.00, 0, 0, 0, 0, 1, 20, 2.00, 0.00, 1.00, 0.05, 0.50 },
        { 7.32, 0.00, 100.00, -23.51, 1, 1, 0, 0, 2, 20, 2.89, 0.00, 2.85, 0.60, 0.00 },
        { 4.00, -4.00, 100.00, -20.00, 0, 1, 0, 1, 0, 20, 1.00, 0.00, 0.00, 0.15, 1.00 },
        { 2.00, -2.00, 100.00, -18.00, 0, 1, 0, 0, 0, 20, 0.00, 1.00, 1.00, 0.00, 1.50 },
        { 14.00, -5.03, 162.75, -23.08, 0, 1, 0, 0, 1, 70, -24.00, 0.00, 0.36, 0.10, 4.40 },
    };
    // Values that every factory preset shares, checked for each file after its own row.
    const std::pair<const char*, double> shared[] {
        { "bypassOn", 0.0 }, { "autoGainOn", 0.0 }, { "mix", 1.0 }, { "outputHpf", 0.0 },
        { "outputLpf", 20001.0 }, { "safeMode", 1.0 }, { "trafoOn", 1.0 },
    };

    for (int i = 0; i < presetCount; ++i)
    {
        SCOPED_TRACE (resourceTable[i].file);
        const auto values = presetValues (resourceText (resourceTable[i].name));
        // 22 is the full parameter count; a smaller map means a parse failure or a repeated id.
        ASSERT_EQ (values.size(), 22u);

        for (int c = 0; c < 15; ++c)
            EXPECT_DOUBLE_EQ (values.at (columns[c]).getDoubleValue(), voicings[i][c]) << columns[c];

        for (const auto& [id, value] : shared)
            EXPECT_DOUBLE_EQ (values.at (id).getDoubleValue(), value) << id;
    }
}
