/*
 * Checks the UI colour palette, the embedded fonts, and how the look-and-feels pick those fonts.
 * The embedded typefaces are made once per process and handed out by getter functions. Font
 * helpers wrap them at a given height, and findEmbeddedTypeface maps a font's family and style
 * onto them. TovGlobalLNF and the callout look-and-feel fall back to Montserrat Medium for other
 * families. ScopedGlobalLookAndFeel installs TovGlobalLNF as the framework default for its scope,
 * which the specimen snapshot relies on.
 */
#include "support/Snapshots.h"
#include "ui/lookandfeel/EmbeddedTypefaces.h"
#include "ui/lookandfeel/ScopedGlobalLookAndFeel.h"
#include "ui/lookandfeel/TovGlobalLNF.h"
#include "ui/lookandfeel/TransparentCalloutLaf.h"
#include "ui/lookandfeel/UiPalette.h"

#include <gtest/gtest.h>

TEST (UiPalette, ColoursHaveTheirArgbValues)
{
    // Each palette entry is compared with its literal ARGB value. midGrey and hoverGrey share a
    // value, as do controlDark and textDark.
    const struct { const char* name; juce::Colour colour; juce::uint32 argb; } cases[] = {
        { "buttonLight", UiPalette::buttonLight, 0xFFE6E7E8 }, { "controlDark", UiPalette::controlDark, 0xFF1C1C1C },
        { "barGrey", UiPalette::barGrey, 0xFF383838 },         { "teal", UiPalette::teal, 0xFF4CB3AB },
        { "deepBlue", UiPalette::deepBlue, 0xFF1F4963 },       { "offWhite", UiPalette::offWhite, 0xFFF2F0E9 },
        { "fieldDark", UiPalette::fieldDark, 0xFF2D2D2D },     { "midGrey", UiPalette::midGrey, 0xFF8E8E8E },
        { "navy", UiPalette::navy, 0xFF0E3A64 },               { "hoverGrey", UiPalette::hoverGrey, 0xFF8E8E8E },
        { "buttonDark", UiPalette::buttonDark, 0xFF193949 },   { "textDark", UiPalette::textDark, 0xFF1C1C1C },
        { "pink", UiPalette::pink, 0xFFD368AC },               { "idleGrey", UiPalette::idleGrey, 0xFF4C4C4C },
        { "skyBlue", UiPalette::skyBlue, 0xFF3CB3E2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (c.colour.getARGB(), c.argb);
    }
}

TEST (EmbeddedTypefaces, AllFourLoadFromTheEmbeddedResources)
{
    // The faces are loaded first, so the missing check reports on completed loads.
    preloadEmbeddedTypefaces();
    EXPECT_FALSE (isAnyEmbeddedTypefaceMissing());

    const juce::Typeface::Ptr faces[] = { getMontserratMediumTypeface(), getMontserratLightTypeface(),
                                          getMontserratBoldTypeface(), getJostTypeface() };
    for (const auto& face : faces)
        ASSERT_NE (face, nullptr);

    // One object per process: a second call hands out the same typeface.
    EXPECT_EQ (getJostTypeface().get(), faces[3].get());
}

TEST (EmbeddedTypefaces, BytesWithoutAFontGiveNoTypeface)
{
    const char garbage[] = "not a font file at all";
    // Bytes that do not parse as a font give a null typeface rather than a fallback. So does a
    // null pointer with zero size.
    EXPECT_EQ (makeTypefaceFromMemory (garbage, sizeof (garbage)), nullptr);
    EXPECT_EQ (makeTypefaceFromMemory (nullptr, 0), nullptr);
}

TEST (EmbeddedTypefaces, FontsCarryTheirTypefaceAndClampTheHeight)
{
    EXPECT_EQ (getMontserratFont (15.0f).getTypefacePtr().get(), getMontserratMediumTypeface().get());
    EXPECT_EQ (getMontserratBoldFont (16.0f).getTypefacePtr().get(), getMontserratBoldTypeface().get());
    EXPECT_EQ (getMontserratLightFont (18.0f).getTypefacePtr().get(), getMontserratLightTypeface().get());
    EXPECT_EQ (getJostFont (20.0f).getTypefacePtr().get(), getJostTypeface().get());

    EXPECT_FLOAT_EQ (getMontserratFont (15.0f).getHeight(), 15.0f);
    // A height of zero comes back as 0.1, the smallest height the helpers hand out.
    EXPECT_FLOAT_EQ (getJostFont (0.0f).getHeight(), 0.1f);
}

TEST (EmbeddedTypefaces, FamilyAndStyleSelectTheTypeface)
{
    // Family names match regardless of case. Bold picks the bold face only for plain Montserrat;
    // Montserrat Light and Jost return the same face for either style. A family that is not
    // embedded gives null.
    const struct { const char* family; int style; juce::Typeface::Ptr expected; } cases[] = {
        { "Montserrat", juce::Font::plain, getMontserratMediumTypeface() },
        { "MONTSERRAT", juce::Font::plain, getMontserratMediumTypeface() },
        { "Montserrat", juce::Font::bold, getMontserratBoldTypeface() },
        { "Montserrat Light", juce::Font::plain, getMontserratLightTypeface() },
        { "Montserrat Light", juce::Font::bold, getMontserratLightTypeface() },
        { "Jost", juce::Font::plain, getJostTypeface() },
        { "Jost", juce::Font::bold, getJostTypeface() },
        { "DejaVu Sans", juce::Font::plain, nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.family) + (c.style == juce::Font::bold ? " bold" : ""));
        EXPECT_EQ (findEmbeddedTypeface (juce::Font (c.family, 12.0f, c.style)).get(), c.expected.get());
    }
}

TEST (TovGlobalLNF, FontsOfOtherFamiliesAreDrawnInMontserratMedium)
{
    TovGlobalLNF lnf;
    // A font made from a height alone has the framework's default family, which still resolves to
    // Montserrat Medium. An embedded family such as Jost keeps its own face.
    EXPECT_EQ (lnf.getTypefaceForFont (juce::Font (12.0f)).get(), getMontserratMediumTypeface().get());
    EXPECT_EQ (lnf.getTypefaceForFont (juce::Font ("Jost", 12.0f, juce::Font::bold)).get(), getJostTypeface().get());

    // The callout's look-and-feel resolves the default family the same way.
    TovDialog::TransparentCalloutLaf callout;
    EXPECT_EQ (callout.getTypefaceForFont (juce::Font (12.0f)).get(), getMontserratMediumTypeface().get());
}

TEST (ScopedGlobalLookAndFeel, TheLastScopePutsThePreviousDefaultBack)
{
    // The default in place before any scope, which the outermost scope must restore on exit.
    auto* const before = &juce::LookAndFeel::getDefaultLookAndFeel();
    {
        ScopedGlobalLookAndFeel first;
        auto* const installed = &juce::LookAndFeel::getDefaultLookAndFeel();
        EXPECT_NE (dynamic_cast<TovGlobalLNF*> (installed), nullptr);
        {
            // A nested scope leaves the installed default in place, both while it lives and after
            // it ends.
            ScopedGlobalLookAndFeel second;
            EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), installed);
        }
        EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), installed);

        // Text in the framework's default font now comes out in the embedded typeface.
        EXPECT_EQ (juce::Font (14.0f).getTypefacePtr().get(), getMontserratMediumTypeface().get());
    }
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), before);
}

TEST (EmbeddedTypefaces, SpecimenSnapshot)
{
    // The global look-and-feel makes the last line, which is in the framework's default font, come
    // out in the embedded typeface too.
    ScopedGlobalLookAndFeel globalLookAndFeel;
    juce::Image image (juce::Image::ARGB, 520, 200, true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xFF1C1C1C));
        g.setColour (UiPalette::offWhite);
        const std::pair<juce::Font, const char*> lines[] = {
            { getMontserratFont (22.0f), "Montserrat Medium 0123 -18.0 dB" },
            { getMontserratLightFont (22.0f), "Montserrat Light 1.5 kHz 250 ms" },
            { getMontserratBoldFont (22.0f), "Montserrat Bold PRESET A / B" },
            { getJostFont (30.0f), "JOST BLACK KIRO" },
            { juce::Font (18.0f), "Default font through the look-and-feel" },
        };
        int y = 8;
        for (const auto& [font, text] : lines)
        {
            g.setFont (font);
            g.drawText (text, 12, y, 500, 36, juce::Justification::centredLeft);
            y += 38;
        }
    }
    EXPECT_TRUE (kiro::test::writeSnapshot (image, "lookandfeel/typefaces"));
}
