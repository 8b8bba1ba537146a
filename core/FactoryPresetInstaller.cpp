/*
 * Installs and updates the presets embedded in BinaryData. The free functions find .tov resources
 * by file name and write them into a factory folder, leaving existing files alone except
 * Default.tov; PresetLibrary runs that once per object. syncShippedPresets instead brings every
 * shipped preset below a presets folder to its exact bytes, and only when every write succeeded
 * deletes files the previous marker listed that are no longer shipped, then rewrites the marker
 * with the current list. factoryPresetsProblem is set from each sync's result.
 */
#include "core/PresetLibrary.h"

#include "core/PresetNameRules.h"
#include "core/PresetPaths.h"
#include "core/SafeFileIO.h"
#include "core/XmlInputGuards.h"

#include "BinaryData.h"

namespace
{
/** The marker lists about 20 short lines; a larger one is not ours. */
constexpr size_t maxMarkerFileBytes = 256 * 1024;

// Backslashes become slashes so either separator yields the file name; a name with no separator
// comes back whole.
juce::String lastPathComponent (const juce::String& path)
{
    return path.replaceCharacter ('\\', '/').fromLastOccurrenceOf ("/", false, false);
}

juce::StringArray readMarkerLines (const juce::File& marker)
{
    // A marker that is not ours is ignored: nothing is deleted on its say-so,
    // and the update writes a correct one.
    juce::MemoryBlock data;
    juce::String text;
    // An oversized file or one that is not strict UTF-8 gives an empty list, which deletes
    // nothing.
    if (! kiro::readFileWithLimit (marker, maxMarkerFileBytes, data)
        || ! kiro::decodeStrictUtf8 (data.getData(), data.getSize(), text))
        return {};

    juce::StringArray lines;
    lines.addLines (text);
    return lines;
}

/** Deletes the presets that the marker lists and that are no longer shipped;
    returns the number of deletions that failed. */
int deleteRetiredPresets (const juce::File& presetsFolder, const juce::StringArray& markerLines,
                          const juce::StringArray& installed, const juce::Array<juce::File>& installedFiles)
{
    const auto userFolder = kiro::fileDirectlyIn (presetsFolder, "User");
    auto failedDeletes = 0;

    for (const auto& line : markerLines)
    {
        // Normalised the same way as shipped paths, so marker spellings match the installed keys.
        const auto path = kiro::normalisePresetKey (line);
        if (! kiro::isInstallablePath (path) || installed.contains (path))
            continue;

        // fileBelow may give the empty File, which the check below skips.
        const auto retired = kiro::fileBelow (presetsFolder, path);

        // Never a user preset, and never a file that is still shipped
        // under another spelling on a case-insensitive file system.
        if (retired == juce::File() || retired.isAChildOf (userFolder) || installedFiles.contains (retired)
            || ! retired.existsAsFile())
            continue;

        // A failed deletion is counted and the loop goes on with the next line.
        if (! retired.deleteFile())
            ++failedDeletes;
    }

    return failedDeletes;
}

/** Writes one shipped preset unless the file already holds exactly its bytes. */
bool bringUpToDate (const juce::File& target, const char* data, int size)
{
    const auto bytes = (size_t) size;

    // Identical bytes leave the file untouched and count as success.
    if (kiro::fileContentEquals (target, data, bytes))
        return true;

    // The file is read back after the write, so success means the bytes landed.
    return kiro::writeFileAtomically (target, data, bytes) && kiro::fileContentEquals (target, data, bytes);
}
} // namespace

namespace kiro
{
juce::StringArray embeddedPresetFileNames()
{
    juce::StringArray names;
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        const juce::String original (BinaryData::originalFilenames[i]);
        // Only .tov resources are presets.
        if (! original.endsWithIgnoreCase (".tov"))
            continue;

        const auto name = lastPathComponent (original);
        // Duplicate names are dropped ignoring case; the list is then sorted ignoring case.
        if (name.isNotEmpty() && ! names.contains (name, true))
            names.add (name);
    }

    names.sort (true);
    return names;
}

const char* findEmbeddedFile (const juce::String& fileName, int& size)
{
    // size stays 0 whenever nullptr is returned.
    size = 0;

    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        if (! lastPathComponent (BinaryData::originalFilenames[i]).equalsIgnoreCase (fileName))
            continue;

        int found = 0;
        const auto* data = BinaryData::getNamedResource (BinaryData::namedResourceList[i], found);
        // The first resource whose file name matches, ignoring case, and has data wins.
        if (data != nullptr && found > 0)
        {
            size = found;
            return data;
        }
    }

    return nullptr;
}

bool writeEmbeddedPreset (const juce::String& fileName, const juce::File& target, bool overwrite)
{
    // Without overwrite an existing file counts as success and is not checked.
    if (! overwrite && target.existsAsFile())
        return true;

    int size = 0;
    const auto* data = findEmbeddedFile (fileName, size);
    if (data == nullptr || target == juce::File())
        return false;

    const auto folder = target.getParentDirectory();
    if (! folder.isDirectory() && folder.createDirectory().failed())
        return false;

    // Write access is tested on the file when it exists, else on its folder.
    if (! (target.exists() ? target.hasWriteAccess() : folder.hasWriteAccess()))
        return false;

    // Success also needs a non-empty file afterwards.
    return target.replaceWithData (data, (size_t) size) && target.existsAsFile() && target.getSize() > 0;
}

void installEmbeddedFactoryPresets (const juce::File& factoryFolder, const juce::File& userFolder)
{
    if (factoryFolder == juce::File())
        return;

    if (! factoryFolder.isDirectory() && factoryFolder.createDirectory().failed())
        return;

    // The user folder's creation result is ignored; a failure there does not stop the factory
    // install.
    if (userFolder != juce::File())
        userFolder.createDirectory();

    // Only Default.tov is overwritten; other existing presets keep any user edits.
    for (const auto& name : embeddedPresetFileNames())
        writeEmbeddedPreset (name, fileDirectlyIn (factoryFolder, name), name.equalsIgnoreCase ("Default.tov"));
}
} // namespace kiro

//==============================================================================
void PresetLibrary::installMissingFactoryPresets() const
{
    auto expected = false;
    // The flag flips once, even across threads, so a later call returns at once and a failed
    // install is not retried by this object.
    if (! factoryInstallDone.compare_exchange_strong (expected, true))
        return;

    kiro::installEmbeddedFactoryPresets (factoryFolder, userFolder);
}

const std::vector<ShippedPreset>& PresetLibrary::shippedPresets()
{
    // Built once on first call from the embedded names, each mapped to Factory/ plus its name.
    static const std::vector<ShippedPreset> list = []
    {
        std::vector<ShippedPreset> presets;
        for (const auto& name : kiro::embeddedPresetFileNames())
            presets.push_back ({ name, "Factory/" + name });
        return presets;
    }();

    return list;
}

PresetSyncResult PresetLibrary::syncShippedPresets (const juce::File& presetsFolder, const std::vector<ShippedPreset>& shipped)
{
    PresetSyncResult result;

    try
    {
        // An unusable folder counts as one failed write and leaves the marker untouched.
        if (! kiro::ensureWritableFolder (presetsFolder))
        {
            result.failedWrites = 1;
            factoryPresetsProblem = true;
            return result;
        }

        const auto marker = kiro::fileDirectlyIn (presetsFolder, markerFileName);
        // The old marker is read before anything is written, so its list reflects the previous
        // sync.
        const auto oldLines = readMarkerLines (marker);

        juce::StringArray installed;
        juce::Array<juce::File> installedFiles;

        for (const auto& preset : shipped)
        {
            const auto path = kiro::normalisePresetKey (preset.shippedPath);
            // An invalid path is counted as failed and never enters the installed list.
            if (! kiro::isInstallablePath (path))
            {
                ++result.failedWrites;
                continue;
            }

            // Recorded before the data check, so a preset with missing data is still protected
            // from deletion.
            installed.addIfNotAlreadyThere (path);

            int size = 0;
            const auto* data = kiro::findEmbeddedFile (preset.fileName, size);
            if (data == nullptr)
            {
                ++result.missingData;
                continue;
            }

            const auto target = kiro::fileBelow (presetsFolder, path);
            // Kept as files too, so a retired spelling that resolves to a shipped file on a
            // case-insensitive file system is spared.
            installedFiles.add (target);

            if (target == juce::File() || ! bringUpToDate (target, data, size))
                ++result.failedWrites;
        }

        // Any missing data or failed write skips deletion and keeps the old marker, so retired
        // presets are still listed for a later sync.
        if (result.missingData == 0 && result.failedWrites == 0)
        {
            result.failedDeletes = deleteRetiredPresets (presetsFolder, oldLines, installed, installedFiles);

            if (result.failedDeletes == 0)
            {
                auto lines = installed;
                lines.sortNatural();

                // An empty list writes an empty marker; otherwise each key ends with a newline.
                const auto text = lines.isEmpty() ? juce::String() : lines.joinIntoString ("\n") + "\n";
                result.markerWritten = kiro::writeFileAtomically (marker, text.toRawUTF8(), text.getNumBytesAsUTF8());

                if (! result.markerWritten)
                    ++result.failedWrites;
            }
        }
    }
    catch (...)
    {
        // Any exception counts as one more failed write.
        ++result.failedWrites;
    }

    // Every path out of the try, including the exception, ends here and updates the flag.
    factoryPresetsProblem = ! result.isGood();
    return result;
}
