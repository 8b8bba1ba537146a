#pragma once

#include "core/PresetFileWriter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <vector>

/** What one update of the shipped factory presets achieved. */
struct PresetSyncResult
{
    int missingData = 0;
    int failedWrites = 0;
    int failedDeletes = 0;
    bool markerWritten = false;

    bool isGood() const noexcept { return missingData == 0 && failedWrites == 0 && failedDeletes == 0 && markerWritten; }
};

/** A factory preset as shipped: its embedded file name and its path below the
    Presets folder ("Factory/Default.tov"). */
struct ShippedPreset
{
    juce::String fileName;
    juce::String shippedPath;
};

/** The preset folders on disk (Presets/Factory and Presets/User under the
    user's application-data folder), the installation and update of the
    embedded factory presets, and saving, loading and deleting presets by key.
    Nothing it does throws or reports beyond its return values and the
    factory-presets problem flag. */
class PresetLibrary
{
public:
    /** Uses the per-user application-data folder / "Tovrin" / productName / "Presets". */
    PresetLibrary (juce::AudioProcessorValueTreeState& parameters, const juce::String& productName);

    /** Uses the given Presets folder (tests). */
    PresetLibrary (juce::AudioProcessorValueTreeState& parameters, const juce::String& productName,
                   const juce::File& presetsFolderToUse);

    //==============================================================================
    /** The file of a preset key, or the empty File when the key is refused or
        names no usable file. Any thread. */
    juce::File resolvePresetKey (const juce::String& key) const;

    /** The User-folder file for a name, or the empty File when the name
        cannot be one file directly in that folder. */
    juce::File userPresetFileForName (const juce::String& name) const;

    static bool sanitisePresetName (const juce::String& input, juce::String& name, juce::String& error);

    /** Saves the live state as a user preset; on success key is "User/<name>". */
    PresetFileResult saveUserPreset (const juce::String& name, juce::String& key);

    /** Applies a preset file to the live parameters (never bypassOn). False,
        with nothing changed, when the file is refused. */
    bool loadPresetFile (const juce::File& file);

    /** The two halves of saving (see PresetFileWriter.h) and of applying a
        loaded tree (see PresetLoader.h), on this library's parameters. */
    static PresetFileResult preparePresetTarget (const juce::File& file);
    PresetFileResult writePresetFile (const juce::File& file);
    static void collectParamNodes (const juce::ValueTree& tree, juce::Array<juce::ValueTree>& nodes);
    bool applyPresetParams (const juce::ValueTree& tree);

    /** Deletes a preset file in the User folder; false for anything else. */
    bool deleteUserPreset (const juce::String& key) const;

    //==============================================================================
    /** Copies the embedded factory presets that are missing into the Factory
        folder and rewrites Default.tov; runs once per process. */
    void installMissingFactoryPresets() const;

    /** Brings the shipped presets below a Presets folder up to date against
        its marker file and records the outcome in factoryPresetsProblem. */
    static PresetSyncResult syncShippedPresets (const juce::File& presetsFolder, const std::vector<ShippedPreset>& shipped);

    static const std::vector<ShippedPreset>& shippedPresets();

    static constexpr const char* markerFileName = ".Tovrin-shipped-presets-v1.txt";

    //==============================================================================
    juce::AudioProcessorValueTreeState& parameterState;
    const juce::String productName;
    const juce::File presetsFolder;
    const juce::File factoryFolder;
    const juce::File userFolder;

    // Process-wide: the first copy of the factory presets is made once per
    // host process, and every preset browser shows whether the latest update
    // in the process failed.
    static inline std::atomic<bool> factoryInstallDone { false };
    static inline std::atomic<bool> factoryPresetsProblem { false };

private:
    void createFoldersAndInstall() noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetLibrary)
};

namespace kiro
{
/** The file names of the embedded presets, sorted: the resource table is the
    one list of factory presets. */
juce::StringArray embeddedPresetFileNames();

/** Copies every embedded .tov that is missing into a Factory folder, always
    rewriting Default.tov. The body of the once-per-process installation. */
void installEmbeddedFactoryPresets (const juce::File& factoryFolder, const juce::File& userFolder);

/** Writes one embedded preset to a file through a hidden temporary file;
    an existing target is kept unless overwrite is set. */
bool writeEmbeddedPreset (const juce::String& fileName, const juce::File& target, bool overwrite);

/** The embedded bytes of a file, found through the resource tables; null
    (and size 0) when it is not embedded. */
const char* findEmbeddedFile (const juce::String& fileName, int& size);
} // namespace kiro
