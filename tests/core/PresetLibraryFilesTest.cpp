/*
 * Tests PresetLibrary against a real folder tree: how keys resolve, how user presets are saved,
 * how preset files are loaded and how user presets are deleted. Each test gets a fresh PresetFiles
 * fixture, whose temporary root and parameter host back one library. Files written through the
 * helpers land in library.userFolder, and loaded values are read back from host. Preset text is
 * built by the preset and param helpers, so a test can hand loadPresetFile partial, malformed or
 * hostile files and then use host snapshots to prove that a refused file changed nothing.
 */
#include "core/PresetLibrary.h"
#include "core/PresetLoader.h"
#include "core/PresetPaths.h"

#include "support/ParameterHost.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace
{
using kiro::test::ParameterHost;
using kiro::test::TemporaryFolder;

// Members are built in declaration order, so root and host exist before library is built from
// host.parameters and root.get(). Reordering them would give the library a folder or a host that
// is not built yet.
struct PresetFiles : ::testing::Test
{
    TemporaryFolder root;
    ParameterHost host;
    // The tests below rely on this library already having Factory/Default.tov in factoryFolder and
    // a userFolder they can write into.
    PresetLibrary library { host.parameters, "KIRO", root.get() };

    // Not getChildFile: it would read "~Vocal.tov" as a path in someone's home.
    juce::File userFile (const juce::String& name) const { return kiro::fileDirectlyIn (library.userFolder, name); }

    // Writes text into a user-folder file, replacing any file already there, and returns the file
    // so tests can compare it with what resolvePresetKey or saving produce.
    juce::File writeUserFile (const juce::String& name, const juce::String& text) const
    {
        const auto file = userFile (name);
        file.replaceWithText (text);
        return file;
    }

    // Wraps body in the XML declaration and a root element that carries
    // filterOffSentinelsVersion="1". Passing a different root lets tests try refused root names.
    // For example, preset (param ("mix", "1")) gives the declaration, <PARAMETERS_KIRO
    // filterOffSentinelsVersion="1">, one PARAM line and the closing tag.
    static juce::String preset (const juce::String& body, const juce::String& root = "PARAMETERS_KIRO")
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root + " filterOffSentinelsVersion=\"1\">\n" + body + "</" + root + ">\n";
    }

    // Puts id and value in verbatim, with no escaping, so cases can inject leading spaces, empty
    // ids, units or non-numeric values.
    static juce::String param (const juce::String& id, const juce::String& value)
    {
        return "  <PARAM id=\"" + id + "\" value=\"" + value + "\"/>\n";
    }

    // Only names directly inside userFolder, not below it, are listed, so after a save this shows
    // whether a temporary file was left next to the preset.
    juce::StringArray filesInUserFolder() const
    {
        juce::StringArray names;
        for (const auto& file : library.userFolder.findChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, false))
            names.add (file.getFileName());
        return names;
    }
};
} // namespace

//==============================================================================
TEST_F (PresetFiles, ResolvesKeysInsideThePresetsFolderOnly)
{
    // Keys are resolved against presetsFolder. Either slash works, surrounding spaces are trimmed,
    // and the .tov extension is optional and matched in any case, so all three spellings give the
    // same file.
    const auto factoryDefault = library.presetsFolder.getChildFile ("Factory/Default.tov");
    EXPECT_EQ (library.resolvePresetKey ("Factory/Default"), factoryDefault);
    EXPECT_EQ (library.resolvePresetKey ("Factory\\Default.tov"), factoryDefault);
    EXPECT_EQ (library.resolvePresetKey (" Factory/Default.TOV "), factoryDefault);
    // The User/ prefix resolves into userFolder, with .tov appended to the name.
    EXPECT_EQ (library.resolvePresetKey ("User/My Take"), library.userFolder.getChildFile ("My Take.tov"));

    // Each of these must give an empty File: an empty key, a leading slash, a .. or . segment, a
    // drive-style prefix, or an extension with no name.
    for (const auto* key : { "", "/Factory/Default", "../Default", "User/../../x", "C:Default", "Factory/./Default", ".tov" })
    {
        SCOPED_TRACE (key);
        EXPECT_EQ (library.resolvePresetKey (key), juce::File());
    }

    // A 2000-character name is refused as well.
    EXPECT_EQ (library.resolvePresetKey ("User/" + juce::String::repeatedString ("x", 2000)), juce::File());
}

TEST_F (PresetFiles, BareKeysNameOnlyExistingUserFiles)
{
    // A key with no folder resolves only to a user file that exists, so before the files are
    // written even "Default" gives an empty File, although Factory/Default.tov exists.
    EXPECT_EQ (library.resolvePresetKey ("Default"), juce::File());
    EXPECT_EQ (library.resolvePresetKey ("~Vocal"), juce::File());

    const auto userDefault = writeUserFile ("Default.tov", "x");
    const auto tilde = writeUserFile ("~Vocal.tov", "x");
    EXPECT_EQ (library.resolvePresetKey ("Default"), userDefault);
    // The tilde name is read as a plain file name, both bare and under User/.
    EXPECT_EQ (library.resolvePresetKey ("~Vocal"), tilde);
    EXPECT_EQ (library.resolvePresetKey ("User/~Vocal"), tilde);
}

TEST_F (PresetFiles, KeysKeepingAnUpperCaseExtensionFindTheirFile)
{
    const auto loud = writeUserFile ("Loud.TOV", "x");
    // When the key repeats the upper-case extension, it finds a file whose extension is stored in
    // upper case.
    EXPECT_EQ (library.resolvePresetKey ("User/Loud.TOV"), loud);
    EXPECT_EQ (library.resolvePresetKey ("Loud.TOV"), loud);

    // The lower-case file wins when both exist.
    const auto lower = writeUserFile ("Loud.tov", "x");
    EXPECT_EQ (library.resolvePresetKey ("User/Loud.TOV"), lower);
}

//==============================================================================
TEST_F (PresetFiles, SavesUnderTheCleanNameAndLoadsBack)
{
    // Two values are moved away from where a load will later restore them, so the round trip can
    // be seen.
    host.setRealValue ("threshold", -27.5f);
    host.setRealValue ("mode", 2.0f);

    juce::String key;
    // The raw name is sanitised before saving: the spaces around it are trimmed, / and ? are
    // removed and .TOV is dropped, which gives the key User/My Take. Code 0 goes with an empty
    // message.
    const auto result = library.saveUserPreset ("  My/Take?.TOV ", key);
    ASSERT_EQ (result.code, 0) << result.message;
    EXPECT_TRUE (result.message.isEmpty());
    EXPECT_EQ (key, "User/My Take");

    const auto file = library.resolvePresetKey (key);
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (filesInUserFolder(), juce::StringArray ("My Take.tov")); // no temporary file left

    const auto text = file.loadFileAsString();
    // The file begins with the declaration, a blank line with CRLF endings and the PARAMETERS_KIRO
    // root. The session flag isStateA must not appear in a preset.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<PARAMETERS_KIRO"));
    EXPECT_FALSE (text.contains ("isStateA"));

    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    // The root must hold exactly 22 child elements, so adding or removing a saved parameter
    // changes this number.
    EXPECT_EQ (xml->getNumChildElements(), 22);

    // The values are moved again, so only a successful load can bring back -27.5 and 2.
    host.setRealValue ("threshold", -3.0f);
    host.setRealValue ("mode", 0.0f);
    ASSERT_TRUE (library.loadPresetFile (file));
    EXPECT_FLOAT_EQ (host.realValue ("threshold"), -27.5f);
    EXPECT_FLOAT_EQ (host.realValue ("mode"), 2.0f);
}

TEST_F (PresetFiles, SavingOverAnExistingPresetReplacesIt)
{
    const auto file = writeUserFile ("Mine.tov", "old");
    juce::String key;
    // Saving over an existing file overwrites it: "old" is replaced by preset XML, and the key
    // still names User/Mine.
    ASSERT_EQ (library.saveUserPreset ("Mine", key).code, 0);
    EXPECT_EQ (key, "User/Mine");
    EXPECT_TRUE (file.loadFileAsString().contains ("PARAMETERS_KIRO"));
}

TEST_F (PresetFiles, TildeNamesStayInTheUserFolder)
{
    juce::String key;
    // A leading tilde is kept, and the file is made directly in userFolder, which is reached here
    // through fileDirectlyIn and not getChildFile.
    ASSERT_EQ (library.saveUserPreset ("~Vocal", key).code, 0);
    EXPECT_EQ (key, "User/~Vocal");
    EXPECT_TRUE (userFile ("~Vocal.tov").existsAsFile());
    EXPECT_EQ (library.resolvePresetKey (key), userFile ("~Vocal.tov"));
}

TEST_F (PresetFiles, ReportsEachSaveFailureByCode)
{
    // Codes seen in these tests: 1 for an unusable name, 2 when the user folder can't be made, 3
    // for a read-only target, and 6 when the temporary file can't replace the target. key starts
    // as "stale" to show that a refused name or a failed replace empties it.
    const juce::String invalid = "This preset name can't be used. Please choose another name.";
    juce::String key = "stale";

    // saveUserPreset refuses "a..b", although sanitisePresetName on its own accepts that name.
    for (const auto* name : { "", "con", "...", "a..b" })
    {
        SCOPED_TRACE (name);
        const auto result = library.saveUserPreset (name, key);
        EXPECT_EQ (result.code, 1);
        EXPECT_EQ (result.message, invalid);
        EXPECT_TRUE (key.isEmpty());
    }

    // A folder where the preset file must go: the replacement fails and the
    // folder's content is untouched.
    const auto blocker = userFile ("Blocked.tov");
    // Making a file inside Blocked.tov turns Blocked.tov into a folder that is not empty, so the
    // final replace cannot put a file in its place.
    blocker.getChildFile ("keep").create();
    const auto blocked = library.saveUserPreset ("Blocked", key);
    EXPECT_EQ (blocked.code, 6);
    EXPECT_EQ (blocked.message, "Failed to replace preset target with temporary file.");
    EXPECT_TRUE (blocker.getChildFile ("keep").existsAsFile());
    EXPECT_TRUE (key.isEmpty());

    // A regular file where the User folder must be.
    library.userFolder.deleteRecursively();
    // Once a plain file sits at the user folder's path, the parent directory can't be made, and
    // code 2 is reported.
    ASSERT_TRUE (library.userFolder.replaceWithText ("not a folder"));
    const auto noFolder = library.saveUserPreset ("Anything", key);
    EXPECT_EQ (noFolder.code, 2);
    EXPECT_EQ (noFolder.message, "Failed to create preset parent directory.");
}

TEST_F (PresetFiles, SavingOverAReadOnlyPresetIsRefused)
{
    const auto file = writeUserFile ("Locked.tov", "old");
    file.setReadOnly (true);

    // If this process can still write the file, the read-only bit proves nothing, so the test is
    // skipped.
    if (file.hasWriteAccess())
        GTEST_SKIP() << "permission bits do not apply to this user";

    juce::String key;
    // Code 3, with the text still "old", shows that the refused save left the target as it was.
    EXPECT_EQ (library.saveUserPreset ("Locked", key).code, 3);
    EXPECT_EQ (file.loadFileAsString(), "old");
}

//==============================================================================
TEST_F (PresetFiles, LoadingAppliesOnlyWhatTheFileHoldsAndNeverBypass)
{
    // inputGain is set here but is not in the file, to show that a parameter missing from a preset
    // keeps its live value.
    host.setRealValue ("inputGain", 4.0f);
    // The file sets bypassOn to 1, yet after loading bypass must still read 0.
    const auto file = writeUserFile ("Partial.tov", preset (param ("threshold", "-30") + param ("releaseMs", "250") + param ("bypassOn", "1")));

    ASSERT_TRUE (library.loadPresetFile (file));
    EXPECT_FLOAT_EQ (host.realValue ("threshold"), -30.0f);
    EXPECT_NEAR (host.realValue ("releaseMs"), 250.0f, 0.01f);
    EXPECT_FLOAT_EQ (host.realValue ("inputGain"), 4.0f);
    EXPECT_FLOAT_EQ (host.realValue ("bypassOn"), 0.0f);
}

TEST_F (PresetFiles, LoadingClampsNumbersOutsideTheRange)
{
    // A threshold of 1e3 and a mix of 150 are clamped, and the expected values show 0 and 1 as the
    // top of each range.
    const auto file = writeUserFile ("Wide.tov", preset (param ("threshold", "1e3") + param ("mix", "150")));
    ASSERT_TRUE (library.loadPresetFile (file));
    EXPECT_FLOAT_EQ (host.realValue ("threshold"), 0.0f);
    EXPECT_FLOAT_EQ (host.realValue ("mix"), 1.0f);
}

TEST_F (PresetFiles, LoadsEveryEmbeddedFactoryPreset)
{
    // Each shipped preset is expected under its fileName in factoryFolder and must load. The
    // checks after the loop rely on the order of shippedPresets, in which Vocal Push comes last.
    for (const auto& shipped : PresetLibrary::shippedPresets())
    {
        SCOPED_TRACE (shipped.fileName);
        EXPECT_TRUE (library.loadPresetFile (library.factoryFolder.getChildFile (shipped.fileName)));
    }

    EXPECT_FLOAT_EQ (host.realValue ("inputGain"), 14.0f); // Vocal Push came last
    EXPECT_FLOAT_EQ (host.realValue ("scHpf"), 70.0f);
}

TEST_F (PresetFiles, RefusedFilesChangeNothing)
{
    // Most cases mix this valid threshold line into the file, so the whole file must be refused
    // because of its faulty part, not merely the bad PARAM.
    const auto good = param ("threshold", "-30");
    // Deep enough to overflow the stack of the framework's recursive parser.
    const auto deep = juce::String::repeatedString ("<a>", 80000);

    // Each case is a whole file that must be refused: ids or values that are unknown or malformed,
    // extra elements or text, duplicate ids with different values, a wrong root or one in the
    // wrong case, broken or empty XML, entity expansion, deep nesting, base64-prefixed attributes,
    // processing instructions, and a file padded with 300 KiB of spaces.
    const std::pair<const char*, juce::String> cases[] = {
        { "unknown id", preset (good + param ("loudness", "1")) },
        { "empty id", preset (good + param ("", "1")) },
        { "id with spaces", preset (param (" threshold", "-30")) },
        { "value not a number", preset (param ("threshold", "abc")) },
        { "value with unit", preset (param ("threshold", "-30 dB")) },
        { "value missing", preset (good + "  <PARAM id=\"mix\"/>\n") },
        { "nested element", preset (good + "  <PARAM id=\"mix\" value=\"1\"><X/></PARAM>\n") },
        { "foreign child", preset (good + "  <PRESET_NAME value=\"x\"/>\n") },
        { "text between children", preset (good + "  hello\n") },
        { "duplicate id, other value", preset (good + param ("threshold", "-20")) },
        { "root STATE", preset (good, "STATE") },
        { "root in lower case", preset (good, "parameters_kiro") },
        { "malformed", "<PARAMETERS_KIRO><PARAM id=\"threshold\" value=\"-30\"" },
        { "empty file", "" },
        { "entity declaration", "<!DOCTYPE PARAMETERS_KIRO [<!ENTITY a \"aaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
                                + preset ("  <PARAM id=\"threshold\" value=\"-30\">&b;</PARAM>\n") },
        { "deep nesting", preset (good + deep) },
        { "binary attribute", preset (good + "  <PARAM id=\"mix\" value=\"1\" base64:value=\"-18.AAAA\"/>\n") },
        { "processing instruction in an element", preset (good + "  <?x?>text\n") },
        { "over the size limit", preset (good + juce::String::repeatedString (" ", 300 * 1024)) },
    };

    // threshold is set to -12 before the snapshot, so any file applying its -30 would show up as a
    // change.
    host.setRealValue ("threshold", -12.0f);
    const auto before = host.snapshot();

    for (const auto& [name, text] : cases)
    {
        SCOPED_TRACE (name);
        // Each case rewrites the same Bad.tov, then requires an identical snapshot, so a refused
        // file may apply none of its values, not even the good line.
        EXPECT_FALSE (library.loadPresetFile (writeUserFile ("Bad.tov", text)));
        EXPECT_EQ (host.snapshot(), before);
    }

    // A missing file, a folder and a default-constructed File are refused as well.
    EXPECT_FALSE (library.loadPresetFile (userFile ("Missing.tov")));
    EXPECT_FALSE (library.loadPresetFile (library.userFolder));
    EXPECT_FALSE (library.loadPresetFile ({}));
}

TEST_F (PresetFiles, AcceptsRepeatedIdsWithTheSameValueAndAnyParamCase)
{
    // Repeated ids are accepted when their numbers are equal, as with "-30" and "-30.0", and the
    // PARAM element name is matched in any case.
    const auto file = writeUserFile ("Twice.tov", preset (param ("threshold", "-30") + param ("threshold", "-30.0")
                                                          + "  <param id=\"mix\" value=\"0.5\"/>\n"));
    EXPECT_TRUE (library.loadPresetFile (file));
    EXPECT_FLOAT_EQ (host.realValue ("threshold"), -30.0f);
}

//==============================================================================
TEST_F (PresetFiles, DeletesOnlyUserPresetFiles)
{
    const auto factoryDefault = library.factoryFolder.getChildFile ("Default.tov");
    ASSERT_TRUE (factoryDefault.existsAsFile());

    // Factory keys, and User keys that climb out of userFolder with .., are refused, and the
    // factory file survives.
    EXPECT_FALSE (library.deleteUserPreset ("Factory/Default"));
    EXPECT_FALSE (library.deleteUserPreset ("User/../Factory/Default"));
    EXPECT_TRUE (factoryDefault.existsAsFile());

    const auto mine = writeUserFile ("My Take.tov", "x");
    EXPECT_TRUE (library.deleteUserPreset ("User/My Take"));
    EXPECT_FALSE (mine.exists());

    // A second delete fails because the file is gone, and an empty key fails too.
    EXPECT_FALSE (library.deleteUserPreset ("User/My Take"));
    EXPECT_FALSE (library.deleteUserPreset (""));

    // A folder named like a preset is refused and stays in place.
    userFile ("Folder.tov").createDirectory();
    EXPECT_FALSE (library.deleteUserPreset ("User/Folder"));
    EXPECT_TRUE (userFile ("Folder.tov").isDirectory());

    // Outside.tov lies in the temporary root, outside the presets tree, and neither a bare key nor
    // a .. path may remove it.
    const auto outside = root.get().getChildFile ("Outside.tov");
    outside.replaceWithText ("x");
    EXPECT_FALSE (library.deleteUserPreset ("Outside"));
    EXPECT_FALSE (library.deleteUserPreset ("User/../Outside"));
    EXPECT_TRUE (outside.existsAsFile());
}
