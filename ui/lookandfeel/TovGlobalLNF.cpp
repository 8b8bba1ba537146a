/*
 * An embedded family wins; other fonts get Montserrat Medium while every embedded typeface loaded,
 * otherwise the framework's choice.
 */
#include "ui/lookandfeel/TovGlobalLNF.h"

#include "ui/lookandfeel/EmbeddedTypefaces.h"

juce::Typeface::Ptr TovGlobalLNF::getTypefaceForFont (const juce::Font& font)
{
    if (auto embedded = findEmbeddedTypeface (font))
        return embedded;

    if (! isAnyEmbeddedTypefaceMissing())
        return getMontserratMediumTypeface();

    return juce::LookAndFeel_V4::getTypefaceForFont (font);
}
