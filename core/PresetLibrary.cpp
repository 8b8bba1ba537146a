/*
 * Keeps the preset folders for one product and maps preset keys to files. Construction resolves
 * the Presets folder, derives its Factory and User children, creates them, then installs and syncs
 * the shipped presets, swallowing any exception. Keys and user preset names are checked and
 * resolved here. Saving, loading and applying parameters are handed on to the kiro helpers, with
 * this class adding its name and location rules around them.
 */
#include "core/PresetLibrary.h"

#include "core/AppDataFolder.h"
#include "core/PresetLoader.h"
#include "core/PresetNameRules.h"
#include "core/PresetPaths.h"
#include "core/SafeFileIO.h"

namespace
{
juce::File defaultPresetsFolder (const juce::String& productName)
{
    const auto appData = kiro::applicationDataFolder();

    // Without a per-user folder there is nowhere safe to put presets: the
    // library then works with empty paths and every operation fails.
    if (appData == juce::File())
        return {};

    return kiro::fileBelow (appData, "Tovrin/" + productName + "/Presets");
}

juce::File childOf (const juce::File& folder, const char* name)
{
    return kiro::fileDirectlyIn (folder, name);
}

/** Strips a ".tov" of any case; suffix receives what was stripped. */
juce::String withoutExtension (const juce::String& text, juce::String& suffix)
{
    suffix.clear();

    if (! text.endsWithIgnoreCase (".tov"))
        return text;

    // 'Loud.TOV' returns 'Loud' with suffix '.TOV'. 'Loud .tov' also returns 'Loud' because the
    // stem is trimmed. 'Loud' returns itself with an empty suffix.
    suffix = text.getLastCharacters (4);
    return text.dropLastCharacters (4).trim();
}
} // namespace

PresetLibrary::PresetLibrary (juce::AudioProcessorValueTreeState& parameters, const juce::String& name)
    : PresetLibrary (parameters, name, defaultPresetsFolder (name))
{
}

PresetLibrary::PresetLibrary (juce::AudioProcessorValueTreeState& parameters, const juce::String& name,
                              const juce::File& presetsFolderToUse)
    : parameterState (parameters),
      productName (name),
      presetsFolder (presetsFolderToUse),
      factoryFolder (childOf (presetsFolderToUse, "Factory")),
      userFolder (childOf (presetsFolderToUse, "User"))
{
    createFoldersAndInstall();
}

void PresetLibrary::createFoldersAndInstall() noexcept
{
    // This runs inside the processor's constructor: an exception here would
    // cross the plug-in boundary and take the host down.
    try
    {
        // Empty Files are skipped, so a library without an application-data folder creates
        // nothing.
        for (const auto& folder : { presetsFolder, factoryFolder, userFolder })
            if (folder != juce::File())
                folder.createDirectory();

        installMissingFactoryPresets();
        syncShippedPresets (presetsFolder, shippedPresets());
    }
    catch (...)
    {
        factoryPresetsProblem = true;
    }
}

//==============================================================================
juce::File PresetLibrary::resolvePresetKey (const juce::String& key) const
{
    // The length limit is checked on the raw key before trimming, so leading and trailing spaces
    // count against it.
    if (key.isEmpty() || key.length() > kiro::maxPresetKeyLength)
        return {};

    const auto text = key.trim().replaceCharacter ('\\', '/');
    juce::String suffix;
    const auto k = withoutExtension (text, suffix);

    // Refuses absolute paths, any '..' (even inside a name such as 'a..b'), and any ':'.
    if (k.isEmpty() || k.startsWithChar ('/') || k.contains ("..") || k.containsChar (':'))
        return {};

    // A listed file whose extension is not in lower case keeps it in its key
    // ("User/Loud.TOV"); on a case-sensitive file system only that name finds it.
    const auto fileAsKeyed = [&] (const juce::File& found, const juce::File& asKeyed) -> juce::File
    {
        // Trace for key 'User/Loud.TOV': k is 'User/Loud', so found is Loud.tov. If that file
        // exists it is used; otherwise Loud.TOV is returned when it exists. With no suffix, or
        // when both names are the same file, found is kept.
        if (found.existsAsFile() || suffix.isEmpty() || asKeyed == found || ! asKeyed.existsAsFile())
            return found;
        return asKeyed;
    };

    // A bare name means a user preset and must exist. A key with a folder part is resolved below
    // Presets and may name a file that does not exist.
    if (! k.containsChar ('/'))
    {
        const auto file = fileAsKeyed (kiro::fileDirectlyIn (userFolder, k + ".tov"), kiro::fileDirectlyIn (userFolder, text));
        return file.existsAsFile() ? file : juce::File();
    }

    return fileAsKeyed (kiro::fileBelow (presetsFolder, k + ".tov"), kiro::fileBelow (presetsFolder, text));
}

juce::File PresetLibrary::userPresetFileForName (const juce::String& name) const
{
    juce::String suffix;
    const auto stem = withoutExtension (name.trim(), suffix);

    if (stem.isEmpty() || stem.containsChar ('/') || stem.contains ("..") || stem.containsChar (':'))
        return {};

    return kiro::fileDirectlyIn (userFolder, stem + ".tov");
}

bool PresetLibrary::sanitisePresetName (const juce::String& input, juce::String& name, juce::String& error)
{
    return kiro::sanitisePresetName (input, name, error);
}

//==============================================================================
PresetFileResult PresetLibrary::saveUserPreset (const juce::String& name, juce::String& key)
{
    // Cleared first so that every failure return leaves the caller an empty key.
    key.clear();

    juce::String cleanName, error;
    if (! sanitisePresetName (name, cleanName, error))
        return { PresetFileResult::invalidName, error };

    // A name can pass the rules and still not be a file of its own ("a..b"):
    // that is a name to change, not a save to retry.
    const auto file = userPresetFileForName (cleanName);
    if (file == juce::File())
        return { PresetFileResult::invalidName, kiro::invalidPresetNameMessage };

    auto result = writePresetFile (file);
    if (! result.wasSaved())
        return result;

    if (! file.existsAsFile() || file.getSize() <= 0)
        return { PresetFileResult::notReplaced, "We couldn't save your preset. Please try again." };

    // The key carries the cleaned name; resolvePresetKey maps it back to the same file in the User
    // folder.
    key = "User/" + cleanName;
    return {};
}

bool PresetLibrary::loadPresetFile (const juce::File& file)
{
    if (file == juce::File() || ! file.existsAsFile())
        return false;

    juce::MemoryBlock data;
    // The size limit is applied while reading, and loadPresetData checks it again, so an oversized
    // file is refused before any parsing.
    return kiro::readFileWithLimit (file, kiro::maxPresetFileBytes, data)
           && kiro::loadPresetData (parameterState, data.getData(), data.getSize());
}

PresetFileResult PresetLibrary::preparePresetTarget (const juce::File& file)
{
    return kiro::preparePresetTarget (file);
}

PresetFileResult PresetLibrary::writePresetFile (const juce::File& file)
{
    return kiro::writePresetFile (parameterState, file);
}

void PresetLibrary::collectParamNodes (const juce::ValueTree& tree, juce::Array<juce::ValueTree>& nodes)
{
    kiro::collectParamNodes (tree, nodes);
}

bool PresetLibrary::applyPresetParams (const juce::ValueTree& tree)
{
    return kiro::applyPresetParams (parameterState, tree);
}

bool PresetLibrary::deleteUserPreset (const juce::String& key) const
{
    if (key.isEmpty())
        return false;

    const auto file = resolvePresetKey (key);
    // A key with a folder part can resolve to a missing file or to one outside User, such as
    // 'Factory/x'. So the file must exist, lie below User and not lie below Factory.
    if (file == juce::File() || ! file.existsAsFile() || file.isAChildOf (factoryFolder) || ! file.isAChildOf (userFolder))
        return false;

    return file.deleteFile();
}
