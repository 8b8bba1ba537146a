/*
 * Reads four TrueType files from a folder into typeface pointers and hands out fonts of a given
 * height built from them. load fills the pointers in table order and stops at the first file that
 * cannot be read. The font getters build on whatever pointers load left behind.
 */
#include "ArtFonts.h"

namespace
{
juce::Typeface::Ptr loadTypeface (const juce::File& file)
{
    juce::MemoryBlock data;
    // An unreadable or empty file yields a null pointer, which load then reports as a failure.
    if (! file.loadFileAsData (data) || data.isEmpty())
        return {};
    return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
}
} // namespace

bool ArtFonts::load (const juce::File& fontPackagesFolder, juce::String& errorMessage)
{
    struct Entry
    {
        const char* relativePath;
        juce::Typeface::Ptr* target;
    };
    // Each entry pairs a path below the folder with the member it fills.
    const Entry entries[] = {
        { "jost/900Black/Jost_900Black.ttf", &jostBlack },
        { "montserrat/700Bold/Montserrat_700Bold.ttf", &bold },
        { "montserrat/500Medium/Montserrat_500Medium.ttf", &medium },
        { "montserrat/300Light/Montserrat_300Light.ttf", &light },
    };

    for (const auto& entry : entries)
    {
        const auto file = fontPackagesFolder.getChildFile (entry.relativePath);
        *entry.target = loadTypeface (file);
        // The first failure ends the loop. Typefaces loaded before it stay set, and the later
        // members keep their previous values.
        if (*entry.target == nullptr)
        {
            errorMessage = "cannot load font " + file.getFullPathName();
            return false;
        }
    }
    return true;
}

// Each getter wraps the stored typeface in a font and sets only its height.
juce::Font ArtFonts::jost (float height) const { return juce::Font (jostBlack).withHeight (height); }
juce::Font ArtFonts::montserratBold (float height) const { return juce::Font (bold).withHeight (height); }
juce::Font ArtFonts::montserratMedium (float height) const { return juce::Font (medium).withHeight (height); }
juce::Font ArtFonts::montserratLight (float height) const { return juce::Font (light).withHeight (height); }
