#include "EditorTestSupport.h"

#include "editor/EditorLayout.h"

using kiro::test::EditorTest;
using kiro::test::findChild;

namespace
{
juce::String parentId (kiro::layout::Parent parent)
{
    switch (parent)
    {
        case kiro::layout::Parent::editor: return {};
        case kiro::layout::Parent::infoPanel: return "infoPanel";
        case kiro::layout::Parent::menuPanel: return "menuPanel";
        case kiro::layout::Parent::debugPanel: return "debugPanel";
    }
    return {};
}
} // namespace

TEST_F (EditorTest, EveryChildSitsWhereTheLayoutTablePutsIt)
{
    EXPECT_EQ (editor->getWidth(), 832);
    EXPECT_EQ (editor->getHeight(), 480);

    for (const auto& entry : kiro::layout::entries)
    {
        const juce::String name (entry.name.data(), entry.name.size());
        SCOPED_TRACE (name);

        auto* child = findChild (*editor, name);
        ASSERT_NE (child, nullptr);

        const auto expectedParent = parentId (entry.parent);
        auto* parent = child->getParentComponent();
        ASSERT_NE (parent, nullptr);
        if (expectedParent.isEmpty())
            EXPECT_EQ (parent, editor.get());
        else
            EXPECT_EQ (parent->getComponentID(), expectedParent);

        EXPECT_EQ (child->getBounds(), kiro::layout::toRectangle (entry.bounds));
    }
}

TEST_F (EditorTest, HeaderRowReadsLeftToRightWithJoinedPairsTouching)
{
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

    EXPECT_EQ (child<juce::Component> ("bypassButton").getX(), 900 - 98);
    EXPECT_EQ (child<juce::Component> ("presetBar").getRight(), child<juce::Component> ("nextPresetButton").getX());
    EXPECT_EQ (child<juce::Component> ("bypassDimmer").getBounds(), juce::Rectangle<int> (0, 64, 900, 0));
    EXPECT_EQ (child<juce::Component> ("purpleTint").getBounds(), juce::Rectangle<int> (0, 0, 900, 40));
}

TEST_F (EditorTest, ResizedLeavesAHiddenInfoPanelHidden)
{
    ASSERT_FALSE (child<juce::Component> ("infoPanel").isVisible());
    editor->resized();
    EXPECT_FALSE (child<juce::Component> ("infoPanel").isVisible());
    EXPECT_FALSE (child<juce::Component> ("infoPanel").hasKeyboardFocus (true));
}

TEST (EditorLayoutTable, NamesAreUniqueAndKnown)
{
    for (size_t i = 0; i < kiro::layout::entries.size(); ++i)
    {
        EXPECT_EQ (kiro::layout::find (kiro::layout::entries[i].name), &kiro::layout::entries[i]);
        for (size_t j = i + 1; j < kiro::layout::entries.size(); ++j)
            EXPECT_NE (kiro::layout::entries[i].name, kiro::layout::entries[j].name);
    }
    EXPECT_EQ (kiro::layout::find ("noSuchControl"), nullptr);
}
