/*
 * Stores the cross-instance shortcut switch as a two-byte file and loads it into the shared state
 * word. Reading accepts only an exact "1\n" or "0\n". Writing stores the word first, then writes a
 * temporary file and swaps it in, so a failed write leaves the old file as it was.
 */
#include "ui/shortcuts/ShortcutPreference.h"

#include "core/AppDataFolder.h"

namespace tovUiShortcuts
{
juce::File getPreferenceFile (const juce::String& productName)
{
    const auto folder = kiro::applicationDataFolder();

    // An empty File marks that no data folder was found. writeEnabledPreference refuses an empty
    // File.
    if (folder == juce::File())
        return {};

    return folder.getChildFile ("Tovrin").getChildFile ("Rescale-" + productName + "-Shortcuts.pref");
}

std::optional<bool> parseEnabledPreference (const void* data, size_t numBytes) noexcept
{
    if (data == nullptr || numBytes != 2)
        return std::nullopt;

    const auto* bytes = static_cast<const char*> (data);

    if (bytes[1] != '\n')
        return std::nullopt;

    if (bytes[0] == '1')
        return true;

    if (bytes[0] == '0')
        return false;

    return std::nullopt;
}

bool readEnabledPreference (std::atomic<int>& stateWord, const juce::String& productName)
{
    juce::FileInputStream in (getPreferenceFile (productName));

    if (! in.openedOk())
        return false;

    // One byte more than a valid file holds, so that a longer file shows.
    char bytes[3] = {};
    const auto numRead = in.read (bytes, (int) sizeof (bytes));

    // A negative count is treated as failure. Counts of 0, 1 or 3 bytes still reach the parser,
    // which rejects every count except 2.
    if (numRead < 0)
        return false;

    const auto enabled = parseEnabledPreference (bytes, (size_t) numRead);

    if (! enabled.has_value())
        return false;

    stateWord.store (*enabled ? knownEnabled : knownDisabled);
    return true;
}

bool writeEnabledPreference (std::atomic<int>& stateWord, const juce::File& file, bool enabled)
{
    stateWord.store (enabled ? knownEnabled : knownDisabled);

    // This check runs after the word has been stored, so the word already follows the switch when
    // this returns false.
    if (file == juce::File() || ! file.getParentDirectory().createDirectory())
        return false;

    // Removes its file in every case; the target is only touched by the swap.
    juce::TemporaryFile temporary (file);

    {
        // The stream is scoped so that it is flushed and closed before the temporary file replaces
        // the target. The status check after the flush catches buffered write errors before the
        // swap.
        juce::FileOutputStream out (temporary.getFile(), 16384);

        if (! out.openedOk())
            return false;

        out.writeText (enabled ? "1\n" : "0\n", false, false, nullptr);
        out.flush();

        if (out.getStatus().failed())
            return false;
    }

    return temporary.overwriteTargetFileWithTemporary();
}
} // namespace tovUiShortcuts
