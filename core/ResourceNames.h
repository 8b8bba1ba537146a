#pragma once

#include <juce_core/juce_core.h>

namespace kiro
{
/** The identifier under which a file is embedded: every character that is not
    a letter or digit becomes '_', and a leading digit gets a '_' in front
    ("808 Texture.tov" -> "_808_Texture_tov"). */
juce::String resourceNameForFile (const juce::String& fileName);
} // namespace kiro
