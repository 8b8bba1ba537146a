#include "ui/lookandfeel/EmbeddedTypefaces.h"

#include "BinaryData.h"

#include <atomic>

namespace
{
std::atomic<bool> typefaceMissing { false };

juce::Typeface::Ptr loadEmbedded (const char* data, int numBytes)
{
    auto typeface = makeTypefaceFromMemory (data, static_cast<size_t> (juce::jmax (0, numBytes)));

    if (typeface == nullptr)
        typefaceMissing = true;

    return typeface;
}

// Each typeface lives in a heap cell that is never released: a plug-in can be
// unloaded while the framework still holds fonts, and a typeface destroyed
// then would leave them dangling. Function-local statics make the first
// creation thread-safe when two instances open editors at once.
juce::Typeface::Ptr& montserratMedium()
{
    static auto* cell = new juce::Typeface::Ptr (loadEmbedded (BinaryData::MontserratMedium_ttf, BinaryData::MontserratMedium_ttfSize));
    return *cell;
}

juce::Typeface::Ptr& montserratLight()
{
    static auto* cell = new juce::Typeface::Ptr (loadEmbedded (BinaryData::MontserratLight_ttf, BinaryData::MontserratLight_ttfSize));
    return *cell;
}

juce::Typeface::Ptr& montserratBold()
{
    static auto* cell = new juce::Typeface::Ptr (loadEmbedded (BinaryData::MontserratBold_ttf, BinaryData::MontserratBold_ttfSize));
    return *cell;
}

juce::Typeface::Ptr& jostBlack()
{
    static auto* cell = new juce::Typeface::Ptr (loadEmbedded (BinaryData::JostBlack_ttf, BinaryData::JostBlack_ttfSize));
    return *cell;
}

const juce::String& montserratFamily()      { static const juce::String name ("Montserrat");       return name; }
const juce::String& montserratLightFamily() { static const juce::String name ("Montserrat Light"); return name; }
const juce::String& jostFamily()            { static const juce::String name ("Jost");             return name; }

juce::Font makeFont (const juce::Typeface::Ptr& typeface, const juce::String& family, int styleFlags, float height)
{
    // JUCE 7 has no font options: a font built on the typeface carries it, so
    // text is never drawn in a substitute for it.
    if (typeface != nullptr)
        return juce::Font (typeface).withHeight (height);

    return juce::Font (family, height, styleFlags);
}
} // namespace

juce::Typeface::Ptr makeTypefaceFromMemory (const void* data, size_t numBytes)
{
    // JUCE 7's FreeType loader dereferences a face it failed to open, so only
    // bytes that start like a TrueType or OpenType file are handed to it.
    if (data == nullptr || numBytes < 12)
        return {};

    const auto* bytes = static_cast<const char*> (data);
    const juce::String magic (bytes, 4);
    const bool looksLikeFont = (bytes[0] == 0 && bytes[1] == 1 && bytes[2] == 0 && bytes[3] == 0)
                            || magic == "true" || magic == "OTTO" || magic == "ttcf";

    if (! looksLikeFont)
        return {};

    auto typeface = juce::Typeface::createSystemTypefaceFor (data, numBytes);

    if (typeface == nullptr || typeface->getName().isEmpty())
        return {};

    return typeface;
}

juce::Typeface::Ptr getMontserratMediumTypeface() { return montserratMedium(); }
juce::Typeface::Ptr getMontserratLightTypeface()  { return montserratLight(); }
juce::Typeface::Ptr getMontserratBoldTypeface()   { return montserratBold(); }
juce::Typeface::Ptr getJostTypeface()             { return jostBlack(); }

juce::Font getMontserratFont (float height)
{
    return makeFont (getMontserratMediumTypeface(), montserratFamily(), juce::Font::plain, height);
}

juce::Font getMontserratBoldFont (float height)
{
    return makeFont (getMontserratBoldTypeface(), montserratFamily(), juce::Font::bold, height);
}

juce::Font getMontserratLightFont (float height)
{
    return makeFont (getMontserratLightTypeface(), montserratLightFamily(), juce::Font::plain, height);
}

juce::Font getJostFont (float height)
{
    return makeFont (getJostTypeface(), jostFamily(), juce::Font::plain, height);
}

void preloadEmbeddedTypefaces()
{
    getMontserratMediumTypeface();
    getMontserratLightTypeface();
    getMontserratBoldTypeface();
    getJostTypeface();
}

bool isAnyEmbeddedTypefaceMissing()
{
    if (typefaceMissing)
        return true;

    return getMontserratMediumTypeface() == nullptr
        || getMontserratLightTypeface() == nullptr
        || getMontserratBoldTypeface() == nullptr
        || getJostTypeface() == nullptr;
}

juce::Typeface::Ptr findEmbeddedTypeface (const juce::Font& font)
{
    const auto family = font.getTypefaceName().toLowerCase();
    const auto style = font.getTypefaceStyle();

    if (family.contains ("montserrat"))
    {
        // A font built on the light typeface may carry "Light" as its style
        // rather than in its family name.
        if (family.contains ("light") || style.containsIgnoreCase ("light"))
            return getMontserratLightTypeface();

        if (style.containsIgnoreCase ("bold"))
            return getMontserratBoldTypeface();

        return getMontserratMediumTypeface();
    }

    if (family.contains ("jost"))
        return getJostTypeface();

    return {};
}
