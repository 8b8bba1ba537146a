#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** While at least one of these exists, a process-wide TovGlobalLNF is the
    framework's default look-and-feel. JUCE 7 asks only the default
    look-and-feel for typefaces, so without it text would fall back to a
    system font. Reference-counted across editors: the last one to go puts the
    previous default back. Message thread only. */
class ScopedGlobalLookAndFeel final
{
public:
    ScopedGlobalLookAndFeel();
    ~ScopedGlobalLookAndFeel();

private:
    JUCE_DECLARE_NON_COPYABLE (ScopedGlobalLookAndFeel)
};
