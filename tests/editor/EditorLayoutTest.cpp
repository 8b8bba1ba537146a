/*
 * Checks where the editor places each child. At 832 by 480 the rectangles are compared against a
 * table written out by hand, at 150% they are read through a rescaling Surface, the header row is
 * checked for order and joins, and at an odd size the header stays right aligned while the bypass
 * dimmer's height stops at zero. The last test ties the hand-written table to
 * kiro::layout::entries by count and by name, so a control added to one and not the other fails.
 */
#include "EditorTestSupport.h"

#include "editor/EditorLayout.h"
#include "ui/lookandfeel/EmbeddedTypefaces.h"
#include "ui/rescale/Surface.h"

using kiro::test::EditorTest;
using kiro::test::findChild;

namespace
{
struct Placement
{
    // The component ID that findChild looks up.
    const char* name;
    const char* parent; // empty: the editor itself
    // Relative to the parent, in design pixels.
    juce::Rectangle<int> bounds;
};

// Where every child sits at the design size, in its parent, written out
// here rather than read from the table the editor lays itself out from.
const Placement placements[] = {
    { "joinedUnderlay", "", { 0, 0, 832, 480 } },
    { "previousPresetButton", "", { 172, 15, 34, 34 } },
    { "presetBar", "", { 206, 15, 356, 34 } },
    { "nextPresetButton", "", { 562, 15, 34, 34 } },
    { "slotAButton", "", { 608, 15, 34, 34 } },
    { "slotBButton", "", { 642, 15, 34, 34 } },
    { "infoButton", "", { 688, 15, 34, 34 } },
    { "bypassButton", "", { 734, 15, 50, 34 } },
    { "thresholdKnob", "", { 48, 128, 112, 112 } },
    { "releaseKnob", "", { 176, 128, 112, 112 } },
    { "releaseDimmer", "", { 176, 128, 112, 112 } },
    { "inputKnob", "", { 48, 288, 112, 112 } },
    { "outputKnob", "", { 176, 288, 112, 112 } },
    { "clarityKnob", "", { 336, 128, 64, 64 } },
    { "toneKnob", "", { 336, 232, 64, 64 } },
    { "depthKnob", "", { 336, 336, 64, 64 } },
    { "detailSlider", "", { 430, 120, 35, 171 } },
    { "driveSlider", "", { 478, 120, 35, 171 } },
    { "detailLabel", "", { 416, 288, 64, 20 } },
    { "driveLabel", "", { 464, 288, 64, 20 } },
    { "kneeButton", "", { 544, 128, 64, 32 } },
    { "detectorButton", "", { 544, 176, 64, 32 } },
    { "modeButton", "", { 544, 224, 64, 32 } },
    { "autoReleaseButton", "", { 544, 272, 64, 32 } },
    { "grMeter", "", { 648, 128, 48, 272 } },
    { "vuMeter", "", { 728, 128, 48, 272 } },
    { "bypassDimmer", "", { 0, 64, 832, 416 } },
    { "menuDismissOverlay", "", { 0, 0, 832, 480 } },
    { "skyBlueTint", "", { 0, 0, 832, 480 } },
    { "blueTint", "", { 0, 0, 832, 480 } },
    { "purpleTint", "", { 0, 0, 832, 480 } },
    { "logoHitbox", "", { 32, 0, 128, 64 } },
    { "menuPanel", "", { 8, 72, 240, 288 } },
    { "manualButton", "menuPanel", { 56, 152, 128, 32 } },
    { "websiteButton", "menuPanel", { 56, 192, 128, 32 } },
    { "shortcutsButton", "menuPanel", { 56, 232, 128, 32 } },
    { "infoPanel", "", { 584, 72, 240, 360 } },
    { "dualMonoButton", "infoPanel", { 56, 24, 128, 32 } },
    { "safeButton", "infoPanel", { 56, 64, 128, 32 } },
    { "trafoButton", "infoPanel", { 56, 104, 128, 32 } },
    { "scHpfControl", "infoPanel", { 56, 144, 128, 32 } },
    { "autoGainButton", "infoPanel", { 56, 184, 128, 32 } },
    { "outputHpfKnob", "infoPanel", { 16, 224, 64, 64 } },
    { "mixKnob", "infoPanel", { 88, 224, 64, 64 } },
    { "outputLpfKnob", "infoPanel", { 160, 224, 64, 64 } },
    { "outputHpfLabel", "infoPanel", { 16, 296, 64, 16 } },
    { "mixLabel", "infoPanel", { 88, 296, 64, 16 } },
    { "outputLpfLabel", "infoPanel", { 160, 296, 64, 16 } },
    { "versionLabel", "infoPanel", { 16, 312, 192, 32 } },
    { "debugPanel", "", { 392, 192, 160, 144 } },
    { "v3Button", "debugPanel", { 16, 20, 128, 32 } },
    { "agDebugLabel", "debugPanel", { 12, 57, 137, 80 } },
};

/** A child's rectangle in the editor's design pixels: its parent's origin added. */
juce::Rectangle<int> inEditor (const Placement& placement)
{
    // For manualButton, (56, 152) inside menuPanel at (8, 72) gives (64, 224, 128, 32). Only one
    // level is added, so a parent must itself sit directly on the editor.
    if (juce::String (placement.parent).isEmpty())
        return placement.bounds;

    for (const auto& other : placements)
        if (juce::String (other.name) == placement.parent)
            return placement.bounds + other.bounds.getPosition();

    // Records a non-fatal failure and returns an empty rectangle, so the calling test goes on.
    ADD_FAILURE() << "no parent " << placement.parent;
    return {};
}
} // namespace

TEST_F (EditorTest, EveryChildSitsAtItsPlaceInItsParent)
{
    EXPECT_EQ (editor->getWidth(), 832);
    EXPECT_EQ (editor->getHeight(), 480);

    for (const auto& placement : placements)
    {
        SCOPED_TRACE (placement.name);

        auto* child = findChild (*editor, placement.name);
        ASSERT_NE (child, nullptr);

        auto* parent = child->getParentComponent();
        ASSERT_NE (parent, nullptr);
        if (juce::String (placement.parent).isEmpty())
            EXPECT_EQ (parent, editor.get());
        else
            EXPECT_EQ (parent->getComponentID(), placement.parent);

        // Compared in the parent's coordinates, exactly as the table is written.
        EXPECT_EQ (child->getBounds(), placement.bounds) << child->getBounds().toString();
    }
}

TEST_F (EditorTest, AtOneHundredAndFiftyPercentEveryChildCoversItsPlaceScaled)
{
    // The Surface takes ownership of the editor, so the fixture's editor pointer is empty from
    // here on.
    tovRescale::Surface surface (std::move (editor), "KIRO", getMontserratFont (18.0f), {});
    // 1248 by 720 is 832 by 480 times 1.5.
    surface.setSize (1248, 720);
    auto& scaled = *surface.getContent();

    for (const auto& placement : placements)
    {
        SCOPED_TRACE (placement.name);
        auto* child = findChild (scaled, placement.name);
        ASSERT_NE (child, nullptr);

        // For manualButton, (64, 224, 128, 32) times 1.5 gives (96, 336, 192, 48).
        const auto expected = inEditor (placement).toFloat() * 1.5f;
        // Maps the child's own area into the surface's coordinates and compares it as floats with
        // no tolerance.
        const auto shown = surface.getLocalArea (child, child->getLocalBounds().toFloat());
        EXPECT_EQ (shown, expected) << shown.toString();
    }
}

TEST_F (EditorTest, HeaderRowReadsLeftToRightWithJoinedPairsTouching)
{
    // Joined pairs share an edge: the arrows meet the bar at 206 and 562, and A meets B at 642.
    // Groups are separated by 12-pixel gaps: 596 to 608, 676 to 688 and 722 to 734.
    const std::pair<const char*, juce::Range<int>> row[] = {
        { "previousPresetButton", { 172, 206 } }, { "presetBar", { 206, 562 } }, { "nextPresetButton", { 562, 596 } },
        { "slotAButton", { 608, 642 } },          { "slotBButton", { 642, 676 } }, { "infoButton", { 688, 722 } },
        { "bypassButton", { 734, 784 } },
    };

    for (const auto& [name, span] : row)
    {
        SCOPED_TRACE (name);
        const auto bounds = child<juce::Component> (name).getBounds();
        EXPECT_EQ (bounds.getHorizontalRange(), span);
        EXPECT_EQ (bounds.getY(), 15);
        EXPECT_EQ (bounds.getHeight(), 34);
    }
}

TEST_F (EditorTest, ReleaseDimmerCoversTheReleaseKnob)
{
    EXPECT_EQ (child<juce::Component> ("releaseDimmer").getBounds(), child<juce::Component> ("releaseKnob").getBounds());
    EXPECT_EQ (child<juce::Component> ("releaseDimmer").getWidth(), 112);
}

TEST_F (EditorTest, OtherSizesKeepTheHeaderRightAlignedAndTheDimmerNeverNegative)
{
    editor->setSize (900, 40);

    // At 832 wide, bypass ends at 784, 48 short of the edge. At 900 wide the same gap puts its
    // left edge at 900 - 98 = 802.
    EXPECT_EQ (child<juce::Component> ("bypassButton").getX(), 900 - 98);
    EXPECT_EQ (child<juce::Component> ("presetBar").getRight(), child<juce::Component> ("nextPresetButton").getX());
    // The dimmer starts at y 64, below a height of 40, so its height becomes 0 rather than -24.
    EXPECT_EQ (child<juce::Component> ("bypassDimmer").getBounds(), juce::Rectangle<int> (0, 64, 900, 0));
    EXPECT_EQ (child<juce::Component> ("purpleTint").getBounds(), juce::Rectangle<int> (0, 0, 900, 40));
}

TEST_F (EditorTest, ResizedLeavesAHiddenInfoPanelHidden)
{
    ASSERT_FALSE (child<juce::Component> ("infoPanel").isVisible());
    editor->resized();
    // resized must not reveal the hidden info panel or hand it the keyboard focus.
    EXPECT_FALSE (child<juce::Component> ("infoPanel").isVisible());
    EXPECT_FALSE (child<juce::Component> ("infoPanel").hasKeyboardFocus (true));
}

TEST (EditorLayoutTable, NamesAreUniqueAndKnown)
{
    for (size_t i = 0; i < kiro::layout::entries.size(); ++i)
    {
        // find must return the entry's own address, so every name resolves to exactly its own row.
        EXPECT_EQ (kiro::layout::find (kiro::layout::entries[i].name), &kiro::layout::entries[i]);
        for (size_t j = i + 1; j < kiro::layout::entries.size(); ++j)
            EXPECT_NE (kiro::layout::entries[i].name, kiro::layout::entries[j].name);
    }
    EXPECT_EQ (kiro::layout::find ("noSuchControl"), nullptr);

    // Every child the editor places has its expected rectangle written out above.
    EXPECT_EQ (kiro::layout::entries.size(), std::size (placements));
    for (const auto& placement : placements)
        EXPECT_NE (kiro::layout::find (placement.name), nullptr) << placement.name;
}
