/*
 * Tests the preset browser call-out content, built from library rows, a set of callbacks, a delete
 * flag and a shared folder expansion map. Clicking a header folds or unfolds its folder, which
 * changes the visible rows and the content's height and is kept in the map for later browsers.
 * Clicking a preset, save or delete row runs its callback and then the close callback, even when
 * the close deletes the content. Further tests cover scrolling to the current row, hover tracking
 * in a scrolled list, and the layout of the factory-problem notice.
 */
#include "core/PresetLibrary.h"
#include "editor/presets/PresetCalloutContent.h"
#include "ui/lookandfeel/ScopedGlobalLookAndFeel.h"

#include <gtest/gtest.h>

#include <vector>

using TovDialog::PresetCalloutContent;
using RowKind = PresetCalloutContent::RowKind;

namespace
{
/** Default and 19 more factory presets, two user presets: 27 rows in all. */
std::vector<kiro::PresetBrowserRow> libraryRows (const juce::String& currentKey)
{
    // Display names are left empty; only the keys matter for these rows.
    std::vector<kiro::PresetListEntry> list { { "Factory/Default", {} }, { "User/Mine 2", {} }, { "User/Mine 10", {} } };
    for (int i = 1; i <= 19; ++i)
        list.push_back ({ "Factory/Preset " + juce::String (i), {} });
    return kiro::buildPresetBrowserRows (kiro::groupPresetsByFolder (list), currentKey);
}

int indexOfKind (const PresetCalloutContent& content, RowKind kind)
{
    // Returns the index of the first visible row of this kind, or -1.
    const auto& rows = content.getVisibleRows();
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].kind == kind)
            return (int) i;
    return -1;
}

juce::MouseEvent mouseAt (juce::Component& component, juce::Point<float> position)
{
    // A synthetic single-click event from the main mouse source, with the given component as both
    // event and original component.
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    return { source, position, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component, juce::Time::getCurrentTime(),
             position, juce::Time::getCurrentTime(), 1, false };
}

/** A browser as the editor opens it: 424 wide, as high as its rows ask. */
struct Browser
{
    explicit Browser (const juce::String& currentKey, bool canDelete = true)
        : content (libraryRows (currentKey), [this] (const juce::String& key) { selected.push_back (key); },
                   [this] { ++saves; }, [this] { ++deletes; }, canDelete, &expansion, [this] { ++closes; })
    {
        // The height is the one the editor would open with for this many visible rows.
        content.setSize (424, kiro::presetBrowserOpeningHeight ((int) content.getVisibleRows().size()));
    }

    ScopedGlobalLookAndFeel globalLookAndFeel;
    kiro::PresetFolderExpansion expansion;
    std::vector<juce::String> selected;
    int saves = 0, deletes = 0, closes = 0;
    PresetCalloutContent content;
};
} // namespace

TEST (PresetCalloutContent, OpensWithEveryRowAndTheCurrentPresetSecondFromTheTop)
{
    Browser browser ("Factory/Preset 9");
    auto& list = browser.content.getList();

    EXPECT_EQ (browser.content.getVisibleRows().size(), 27u);
    EXPECT_EQ (browser.content.getHeight(), 400);
    // The list is inset 4 px on each side: 424 - 8 = 416 and 400 - 8 = 392.
    EXPECT_EQ (list.getBounds(), juce::Rectangle<int> (4, 4, 416, 392));

    const auto current = list.getSelectedRow();
    ASSERT_GE (current, 2);
    EXPECT_EQ (browser.content.getVisibleRows()[(size_t) current].key, "Factory/Preset 9");
    // The view is scrolled one row short of the current row, which leaves it second from the top.
    EXPECT_EQ (list.getViewport()->getViewPositionY(), (current - 1) * PresetCalloutContent::rowHeight);
    // Opening records both folders in the shared map.
    EXPECT_EQ (browser.expansion.size(), 2u);
}

TEST (PresetCalloutContent, FoldingShrinksDownwardsAndTheFoldingOutlivesTheBrowser)
{
    Browser browser ("User/Mine 2");
    auto& content = browser.content;
    const auto event = mouseAt (content, {});

    content.listBoxItemClicked (0, event); // FACTORY
    EXPECT_EQ (content.getVisibleRows().size(), 7u);
    EXPECT_EQ (content.getHeight(), 204);
    EXPECT_FALSE (browser.expansion.at ("Factory"));

    // After Factory folds, row 1 is the USER header.
    content.listBoxItemClicked (1, event); // USER
    EXPECT_EQ (content.getVisibleRows().size(), 5u);
    EXPECT_EQ (content.getHeight(), 148);
    // Header clicks clear the selection and neither select a preset nor ask to close.
    EXPECT_EQ (content.getList().getSelectedRow(), -1);
    EXPECT_TRUE (browser.selected.empty());
    EXPECT_EQ (browser.closes, 0);

    content.listBoxItemClicked (1, event);
    EXPECT_EQ (content.getVisibleRows().size(), 7u);

    // A new browser on the same map keeps FACTORY folded and USER open.
    PresetCalloutContent reopened (libraryRows ("User/Mine 2"), {}, {}, {}, true, &browser.expansion, {});
    EXPECT_EQ (reopened.getVisibleRows().size(), 7u);
}

TEST (PresetCalloutContent, RowsActThenAskToClose)
{
    Browser browser ("Factory/Default", false);
    auto& content = browser.content;
    const auto event = mouseAt (content, {});

    // Row 2 is the first factory preset after Default; clicking it selects its key and then asks
    // to close once.
    content.listBoxItemClicked (2, event);
    EXPECT_EQ (browser.selected, (std::vector<juce::String> { content.getVisibleRows()[2].key }));
    EXPECT_EQ (browser.closes, 1);

    content.listBoxItemClicked (indexOfKind (content, RowKind::separator), event);
    EXPECT_EQ (browser.closes, 1);

    content.listBoxItemClicked (indexOfKind (content, RowKind::savePreset), event);
    EXPECT_EQ (browser.saves, 1);
    EXPECT_EQ (browser.closes, 2);

    // A factory preset is current: the delete row only closes.
    content.listBoxItemClicked (indexOfKind (content, RowKind::deleteCurrentPreset), event);
    EXPECT_EQ (browser.deletes, 0);
    EXPECT_EQ (browser.closes, 3);

    // An index past the last row does nothing.
    content.listBoxItemClicked (99, event);
    EXPECT_EQ (browser.closes, 3);
}

TEST (PresetCalloutContent, ACloseThatDeletesTheContentIsSafe)
{
    ScopedGlobalLookAndFeel globalLookAndFeel;
    kiro::PresetFolderExpansion expansion;
    auto selects = 0;
    std::unique_ptr<PresetCalloutContent> content;
    // The close callback resets the pointer that owns the content, so the content is destroyed
    // inside its own click handler.
    content = std::make_unique<PresetCalloutContent> (libraryRows ({}), [&selects] (const juce::String&) { ++selects; },
                                                      nullptr, nullptr, true, &expansion, [&content] { content.reset(); });
    content->setSize (424, 400);

    // Row 1 is Default; the select callback still runs before the close that deletes the content.
    content->listBoxItemClicked (1, mouseAt (*content, {}));
    EXPECT_EQ (selects, 1);
    EXPECT_EQ (content, nullptr);
}

TEST (PresetCalloutContent, TheHoveredRowFollowsTheMouseThroughTheScrolledView)
{
    Browser browser ("Factory/Preset 9");
    auto& list = browser.content.getList();
    const auto viewY = list.getViewport()->getViewPositionY();
    ASSERT_GT (viewY, 0);

    struct Case { juce::Point<float> position; int row; };
    // Rows are 28 px and viewY is a whole number of rows, so y 0 is the top visible row and y 57
    // is two rows below; x -1 and x 416 fall outside the 416-px-wide list.
    const Case cases[] {
        { { 10.0f, 0.0f }, viewY / 28 },
        { { 10.0f, 57.0f }, viewY / 28 + 2 },
        { { -1.0f, 57.0f }, -1 },
        { { 416.0f, 57.0f }, -1 },
    };

    for (const auto& c : cases)
    {
        list.mouseMove (mouseAt (list, c.position));
        EXPECT_EQ (list.getHoveredRow(), c.row) << c.position.toString();
    }

    list.mouseMove (mouseAt (list, { 10.0f, 57.0f }));
    // Leaving the list clears the hovered row.
    list.mouseExit (mouseAt (list, { 10.0f, 57.0f }));
    EXPECT_EQ (list.getHoveredRow(), -1);
}

TEST (PresetCalloutContent, TheFactoryNoticeTakesAtMostHalfOfTheInsideFromTheList)
{
    // The flag is static, so it is set only while the browser is built and laid out and then
    // cleared for later tests.
    PresetLibrary::factoryPresetsProblem = true;
    Browser browser ("Factory/Default");
    browser.content.resized();
    PresetLibrary::factoryPresetsProblem = false;

    const auto& notice = browser.content.getNotice();
    EXPECT_TRUE (notice.isVisible());
    EXPECT_EQ (notice.getText(), "Some factory presets couldn't be updated. If this continues, contact support.");
    EXPECT_GT (notice.getHeight(), 0);
    // The notice takes at most half of the 392 px inside, and the list starts at its bottom and
    // still ends 4 px above the content's bottom edge.
    EXPECT_LE (notice.getHeight(), 392 / 2);
    EXPECT_EQ (browser.content.getList().getY(), notice.getBottom());
    EXPECT_EQ (browser.content.getList().getBottom(), 396);
}
