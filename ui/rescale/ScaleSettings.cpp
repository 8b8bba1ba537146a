/*
 * Reads and writes the scale percent in a per-product properties file in the application-data
 * folder. Each call opens its own PropertiesFile on that file with the same options. Reading sets
 * no value, and writing saves at once and reports whether it worked.
 */
#include "ui/rescale/ScaleSettings.h"

#include "core/AppDataFolder.h"
#include "ui/rescale/ScaleSteps.h"

namespace tovRescale
{
namespace
{
const char* const percentKey = "percent";
} // namespace

juce::PropertiesFile::Options makeSettingsOptions (const juce::String& settingsName)
{
    juce::PropertiesFile::Options options;
    options.applicationName = settingsName;
    options.filenameSuffix = "settings";
    options.folderName = "Tovrin";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    // The delay plays no part in writes, because writeStoredPercent calls save itself.
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    return options;
}

juce::File getSettingsFile (const juce::String& settingsName)
{
    const auto folder = kiro::applicationDataFolder();

    // An empty File from the folder lookup means there is no location; the empty result tells the
    // callers there is no file.
    if (folder == juce::File())
        return {};

    return folder.getChildFile ("Tovrin").getChildFile (settingsName + ".settings");
}

int readStoredPercent (const juce::String& settingsName)
{
    const auto file = getSettingsFile (settingsName);

    // A missing file gives 100 without creating one.
    if (! file.existsAsFile())
        return 100;

    juce::PropertiesFile settings (file, makeSettingsOptions (settingsName));
    // A missing key gives the default of 100, and a stored 120 is not a step, so it also becomes
    // 100.
    return normaliseScaleStep (settings.getIntValue (percentKey, 100));
}

bool writeStoredPercent (const juce::String& settingsName, int percent)
{
    const auto file = getSettingsFile (settingsName);

    if (file == juce::File())
        return false;

    juce::PropertiesFile settings (file, makeSettingsOptions (settingsName));
    settings.setValue (percentKey, percent);
    // The return value is false when the write fails; the in-memory value is already set either
    // way.
    return settings.save();
}
} // namespace tovRescale
