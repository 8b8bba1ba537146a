#pragma once

#include <juce_graphics/juce_graphics.h>

namespace kiro::test
{
/** The folder under the build tree where tests leave PNG images to look at. */
inline juce::File snapshotFolder()
{
    return juce::File (KIRO_SNAPSHOT_DIR);
}

/** Writes an image as PNG to <snapshot folder>/<relativeName>.png, creating
    sub-folders ("widgets/knob-max"). Returns false when nothing was written. */
inline bool writeSnapshot (const juce::Image& image, const juce::String& relativeName)
{
    if (! image.isValid())
        return false;

    const auto file = snapshotFolder().getChildFile (relativeName + ".png");

    // Test processes run in parallel and may create the same folder at once:
    // losing that race is fine as long as the folder exists afterwards.
    const auto folder = file.getParentDirectory();
    if (! folder.createDirectory() && ! folder.isDirectory())
        return false;

    file.deleteFile();
    juce::FileOutputStream out (file);

    if (! out.openedOk())
        return false;

    juce::PNGImageFormat png;
    return png.writeImageToStream (image, out);
}
} // namespace kiro::test
