#pragma once

#include <juce_core/juce_core.h>

namespace kiro
{
/** The per-user folder for the plug-in's data (presets, settings): on Linux
    $XDG_CONFIG_HOME when it is set to an absolute path, else ~/.config. The
    framework's own look-up ignores the variable. The empty File when there is
    no home folder to fall back on. */
juce::File applicationDataFolder();

/** The rule behind applicationDataFolder, for a given variable value and home
    folder. A relative or empty value is ignored, as the XDG rules ask. */
juce::File applicationDataFolderFor (const juce::String& xdgConfigHome, const juce::File& home);
} // namespace kiro
