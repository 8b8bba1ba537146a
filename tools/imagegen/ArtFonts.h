#pragma once

#include <juce_graphics/juce_graphics.h>

// The plug-in's four typefaces, read from the npm font packages so that the
// artwork uses exactly the glyphs the editor renders with.
class ArtFonts
{
public:
    // Returns false (and names the missing file in errorMessage) when a font cannot be read.
    bool load (const juce::File& fontPackagesFolder, juce::String& errorMessage);

    juce::Font jost (float height) const;
    juce::Font montserratBold (float height) const;
    juce::Font montserratMedium (float height) const;
    juce::Font montserratLight (float height) const;

private:
    juce::Typeface::Ptr jostBlack, bold, medium, light;
};
