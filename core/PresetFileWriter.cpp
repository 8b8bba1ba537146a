/*
 * Saves the live parameter state as a preset file. The target and its folder are checked first,
 * then the state is serialised to XML and written through a temporary file that replaces the
 * target. Each failure comes back as a PresetFileResult code with a log message; success is the
 * default-constructed result.
 */
#include "core/PresetFileWriter.h"

#include "parameters/ParameterIds.h"
#include "core/SafeFileIO.h"

namespace kiro
{
namespace
{
    PresetFileResult failure (PresetFileResult::Code code, const char* message)
    {
        return { code, message };
    }
} // namespace

PresetFileResult preparePresetTarget (const juce::File& file)
{
    const auto folder = file.getParentDirectory();

    // The empty File is refused first and a missing folder is created. The second isDirectory
    // check catches a path that exists but is not a folder.
    if (file == juce::File() || (! folder.isDirectory() && folder.createDirectory().failed()) || ! folder.isDirectory())
        return failure (PresetFileResult::folderNotCreated, "Failed to create preset parent directory.");

    const auto writable = file.existsAsFile() ? file.hasWriteAccess() : folder.hasWriteAccess();
    if (! writable)
        return failure (PresetFileResult::noWriteAccess, "Write access denied for preset target.");

    return {};
}

PresetFileResult writePresetFile (juce::AudioProcessorValueTreeState& parameters, const juce::File& file)
{
    if (auto prepared = preparePresetTarget (file); ! prepared.wasSaved())
        return prepared;

    auto state = parameters.copyState();
    // Removing the flag from the copy keeps it out of the file while the live state keeps it.
    state.removeProperty (ids::isStateA, nullptr);

    const auto xml = state.createXml();
    if (xml == nullptr)
        return failure (PresetFileResult::notSerialisable, "Could not serialise preset state.");

    switch (writeThroughTemporaryFile (file, [&xml] (juce::OutputStream& out) { xml->writeTo (out); }))
    {
        case TemporaryWriteOutcome::notOpened:
            return failure (PresetFileResult::temporaryNotOpened, "Failed to open temporary preset file.");
        case TemporaryWriteOutcome::writeFailed:
            return failure (PresetFileResult::writeFailed, "Failed while writing temporary preset file.");
        case TemporaryWriteOutcome::notReplaced:
            return failure (PresetFileResult::notReplaced, "Failed to replace preset target with temporary file.");
        case TemporaryWriteOutcome::written:
            break;
    }

    // Checked again after the replacement: a missing or empty file counts as notReplaced even
    // though the write reported success.
    if (! file.existsAsFile() || file.getSize() <= 0)
        return failure (PresetFileResult::notReplaced, "Preset file missing after commit.");

    return {};
}
} // namespace kiro
