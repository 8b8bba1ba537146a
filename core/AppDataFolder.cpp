/*
 * Chooses the per-user data folder: on Linux and BSD from XDG_CONFIG_HOME or the home folder
 * through applicationDataFolderFor, elsewhere from the framework's own location.
 */
#include "core/AppDataFolder.h"

namespace kiro
{
juce::File applicationDataFolderFor (const juce::String& xdgConfigHome, const juce::File& home)
{
    // The framework's isAbsolutePath also takes "~...", which the XDG rules do not.
    if (xdgConfigHome.startsWithChar ('/'))
        return juce::File (xdgConfigHome);

    // A relative or empty variable with no home folder gives the empty File.
    if (home == juce::File())
        return {};

    return home.getChildFile (".config");
}

juce::File applicationDataFolder()
{
#if JUCE_LINUX || JUCE_BSD
    return applicationDataFolderFor (juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {}),
                                     juce::File::getSpecialLocation (juce::File::userHomeDirectory));
#else
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
#endif
}
} // namespace kiro
