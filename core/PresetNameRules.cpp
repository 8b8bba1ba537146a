/*
 * Applies text-only rules to preset names, preset keys and shipped paths, and never touches a
 * file. sanitisePresetName runs a fixed sequence of steps: it strips a .tov extension, blanks
 * forbidden characters, collapses spaces, drops trailing dots and cuts the text to the name limit.
 * Only then does it test the result against empty, dot and device names, so the test sees the
 * exact text that would become the file name. normalisePresetKey and isInstallablePath stand
 * alone; the latter expects a key that is already normalised.
 */
#include "core/PresetNameRules.h"

namespace kiro
{
namespace
{
    bool isForbiddenNameCharacter (juce::juce_wchar c)
    {
        // Control characters below 32 and the characters reserved in Windows file names; the
        // caller turns each into a space rather than dropping it, so "a/b" becomes "a b".
        return c < 32 || juce::String ("\"*/:<>?\\|").containsChar (c);
    }

    juce::String withoutTovExtension (juce::String text)
    {
        // Case-insensitive and applied once, so "Pad.TOV" gives "Pad" while "x.tov.tov" keeps
        // "x.tov".
        if (text.endsWithIgnoreCase (".tov"))
            text = text.dropLastCharacters (4).trim();
        return text;
    }

    /** "COM1".."COM9" and "LPT1".."LPT9"; "COM0" and "COM10" are ordinary names. */
    bool isNumberedDeviceName (const juce::String& stem)
    {
        if (stem.length() != 4 || ! (stem.startsWith ("COM") || stem.startsWith ("LPT")))
            return false;

        const auto last = stem.getLastCharacter();
        return last >= '1' && last <= '9';
    }

    bool isReservedDeviceName (const juce::String& text)
    {
        // Only the part before the first dot counts, so "con.txt" and "Aux.backup" are refused
        // like "CON".
        const auto stem = text.upToFirstOccurrenceOf (".", false, false).toUpperCase();
        return stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL" || isNumberedDeviceName (stem);
    }
} // namespace

juce::String normalisePresetKey (const juce::String& text)
{
    // Leading slashes go before doubles are collapsed: "\Factory\\Pad" becomes "/Factory//Pad",
    // then "Factory//Pad", then "Factory/Pad".
    auto key = text.trim().replaceCharacter ('\\', '/');

    while (key.startsWithChar ('/'))
        key = key.substring (1);

    while (key.contains ("//"))
        key = key.replace ("//", "/");

    return key;
}

bool isInstallablePath (const juce::String& path)
{
    // A path without '/' is refused, so nothing in the library root qualifies; ".." is refused
    // anywhere, even inside "a..b".
    if (path.isEmpty() || ! path.containsChar ('/') || path.endsWithChar ('/')
        || path.contains ("..") || path.containsChar (':') || path.startsWithIgnoreCase ("User/"))
        return false;

    // Catches "." segments such as "Factory/./Pad", which the substring checks above let through.
    for (const auto& segment : juce::StringArray::fromTokens (path, "/", {}))
        if (segment.isEmpty() || segment == "." || segment == "..")
            return false;

    return true;
}

bool sanitisePresetName (const juce::String& input, juce::String& name, juce::String& error)
{
    name.clear();
    error.clear();

    auto text = withoutTovExtension (input.trim());

    juce::String replaced;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        // Each forbidden character becomes a space here; runs of spaces are collapsed below.
        replaced += isForbiddenNameCharacter (c) ? juce::juce_wchar (' ') : c;
    }

    text = replaced.trim();
    while (text.contains ("  "))
        text = text.replace ("  ", " ");
    text = text.trimEnd();

    // Trailing dots are removed before the cut so that "Name..." loses them.
    while (text.endsWithChar ('.'))
        text = text.dropLastCharacters (1).trimEnd();

    if (text.length() > maxPresetNameLength)
        text = text.substring (0, maxPresetNameLength).trimEnd();

    // Runs again because cutting at maxPresetNameLength can leave a new trailing dot or space.
    while (text.endsWithChar ('.') || text.endsWithChar (' '))
        text = text.dropLastCharacters (1).trimEnd();

    // The final text is checked last; on refusal name stays empty, because it was cleared at the
    // start.
    if (text.isEmpty() || text == "." || text == ".." || isReservedDeviceName (text))
    {
        error = invalidPresetNameMessage;
        return false;
    }

    name = text;
    return true;
}
} // namespace kiro
