#pragma once

#include <juce_graphics/juce_graphics.h>

/** The four typefaces embedded into the plug-in, created once per process on
    first use and never destroyed, so no editor can outlive them. An accessor
    gives an empty pointer when its typeface could not be created. */
juce::Typeface::Ptr getMontserratMediumTypeface();
juce::Typeface::Ptr getMontserratLightTypeface();
juce::Typeface::Ptr getMontserratBoldTypeface();
juce::Typeface::Ptr getJostTypeface();

/** Fonts on the embedded typefaces. Without its typeface a font keeps only its
    family name and style. Heights are clamped by the framework (0.1..10000). */
juce::Font getMontserratFont (float height);
juce::Font getMontserratBoldFont (float height);
juce::Font getMontserratLightFont (float height);
juce::Font getJostFont (float height);

/** Creates the four typefaces now, so that the first paint does not pay for it. */
void preloadEmbeddedTypefaces();

/** True once any embedded typeface failed to load; stays true for the process. */
bool isAnyEmbeddedTypefaceMissing();

/** The embedded typeface that serves a font by its family name and style, or
    an empty pointer for a family that is not embedded. */
juce::Typeface::Ptr findEmbeddedTypeface (const juce::Font& font);

/** A typeface from font file bytes, or an empty pointer when the bytes hold no
    usable font (the Linux framework then still returns a typeface, without a name). */
juce::Typeface::Ptr makeTypefaceFromMemory (const void* data, size_t numBytes);
