// Draws the plug-in's PNG artwork (four panel backgrounds, three knobs, the
// fader thumb) into the folder given on the command line. The output depends
// only on this code and the fonts, so regenerating gives identical files.

#include "ArtFonts.h"
#include "BackgroundArt.h"
#include "ControlArt.h"

#include <iostream>

namespace
{
bool writePng (const juce::Image& image, const juce::File& file)
{
    // ARGB images are written as 8-bit RGBA, even where every pixel is opaque.
    jassert (image.getFormat() == juce::Image::ARGB);
    file.deleteFile();
    juce::FileOutputStream stream (file);
    if (! stream.openedOk())
        return false;
    juce::PNGImageFormat png;
    return png.writeImageToStream (image, stream) && stream.getStatus().wasOk();
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: KiroImageGenerator <output folder>\n";
        return 2;
    }

    const auto outputFolder = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1]));
    if (! outputFolder.createDirectory())
    {
        std::cerr << "cannot create " << outputFolder.getFullPathName() << "\n";
        return 1;
    }

    ArtFonts fonts;
    juce::String error;
    if (! fonts.load (juce::File (KIRO_FONT_PACKAGES), error))
    {
        std::cerr << error << "\n";
        return 1;
    }

    std::vector<std::pair<juce::String, juce::Image>> images {
        { "VELTA_KNOB_BLACK.png", ControlArt::drawBlackKnob() },
        { "KIRO_KNOB_BLUE.png", ControlArt::drawBlueKnob() },
        { "KIRO_KNOB_WHITR.png", ControlArt::drawWhiteKnob() },
        { "KIRO_SLIDER.png", ControlArt::drawSliderThumb() },
    };
    for (const auto& theme : panelThemes())
        images.emplace_back (theme.fileName, BackgroundArt::drawBackground (theme, fonts));

    for (const auto& [name, image] : images)
    {
        const auto file = outputFolder.getChildFile (name);
        if (! writePng (image, file))
        {
            std::cerr << "cannot write " << file.getFullPathName() << "\n";
            return 1;
        }
        std::cout << file.getFullPathName() << "\n";
    }
    return 0;
}
