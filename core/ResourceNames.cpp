#include "core/ResourceNames.h"

namespace kiro
{
juce::String resourceNameForFile (const juce::String& fileName)
{
    juce::String name;
    name.preallocateBytes (fileName.getNumBytesAsUTF8());

    for (auto p = fileName.getCharPointer(); ! p.isEmpty(); ++p)
        name += juce::CharacterFunctions::isLetterOrDigit (*p) ? *p : (juce::juce_wchar) '_';

    // The name becomes a C++ identifier, which cannot start with a digit.
    if (name.isNotEmpty() && juce::CharacterFunctions::isDigit (name[0]))
        name = "_" + name;

    return name;
}
} // namespace kiro
