/*
 * Drives the preset browser callout of the real editor and checks where it drops down and how tall
 * it grows. It covers toggling with the reopen guard, folding a group, scrolling to the current
 * preset, the factory notice, stepping and the hover pill, with image snapshots for review.
 * openBrowser opens the callout, stops its fade and returns the content. factoryPresetCount and
 * header give the row count and the header buttons that the checks compare against.
 */
#include "core/PresetLibrary.h"
#include "parameters/ParameterIds.h"
#include "editor/PresetEditorFixture.h"
#include "editor/presets/PresetCalloutContent.h"
#include "support/Snapshots.h"
#include "ui/shortcuts/EditorCommandId.h"

#include <gtest/gtest.h>

using namespace kiro::test;
using TovDialog::PresetCalloutContent;

class PresetBrowser : public PresetEditorTest
{
protected:
    /** Opens the browser and ends its fade-in at once, as a snapshot needs. */
    PresetCalloutContent* openBrowser()
    {
        editor->showPresetBrowser();
        auto* callout = editor->getPresetBrowserCallout();
        if (callout == nullptr)
            return nullptr;
        // Cancelling the fade and forcing alpha to 1 makes a snapshot show the callout fully drawn
        // rather than part way through fading in.
        juce::Desktop::getInstance().getAnimator().cancelAnimation (callout, true);
        callout->setAlpha (1.0f);
        return findComponent<PresetCalloutContent> (callout);
    }

    void snapshot (const juce::String& name)
    {
        writeSnapshot (editor->createComponentSnapshot (editor->getLocalBounds()), "editor/" + name);
    }

    int factoryPresetCount() const
    {
        const auto& list = editor->getPresetList();
        return (int) std::count_if (list.begin(), list.end(), [] (const auto& e) { return e.key.startsWith ("Factory/"); });
    }

    BarButton& header (const char* id) { return childAs<BarButton> (*editor, id); }
};

TEST_F (PresetBrowser, DropsDownUnderTheHeaderBarAcrossTheThreePresetButtons)
{
    auto* content = openBrowser();
    ASSERT_NE (content, nullptr);
    auto* callout = editor->getPresetBrowserCallout();

    // The list shows the factory presets plus four other rows, and the height stops growing at 14
    // rows of 28 plus 8. With 20 factory presets, for example, there are 24 rows and the height is
    // 14 * 28 + 8 = 400.
    const auto rows = factoryPresetCount() + 4;
    const auto height = juce::jmin (rows, 14) * 28 + 8;
    EXPECT_EQ (callout->getBounds(), juce::Rectangle<int> (172, 55, 424, height));
    EXPECT_EQ (content->getBounds(), juce::Rectangle<int> (0, 0, 424, height));
    EXPECT_EQ ((int) content->getVisibleRows().size(), rows);
    EXPECT_EQ (content->getVisibleRows().front().label, "FACTORY");
    EXPECT_EQ (content->getVisibleRows()[1].key, "Factory/Default");
    EXPECT_TRUE (content->getVisibleRows()[1].isCurrent);
    EXPECT_FALSE (content->canDeleteCurrent());

    // While the browser is open, the three header buttons it spans are hover-locked.
    for (const auto* id : { "previousPresetButton", "presetBar", "nextPresetButton" })
        EXPECT_TRUE (header (id).isHoverLocked()) << id;
}

TEST_F (PresetBrowser, OpeningItAgainClosesItAndHoldsOffTheNextOpening)
{
    ASSERT_NE (openBrowser(), nullptr);

    // A second showPresetBrowser closes the browser, starts the reopen guard and releases the
    // hover locks.
    editor->showPresetBrowser();
    EXPECT_EQ (editor->getPresetBrowserCallout(), nullptr);
    EXPECT_TRUE (editor->isCalloutReopenGuardActive());
    for (const auto* id : { "previousPresetButton", "presetBar", "nextPresetButton" })
        EXPECT_FALSE (header (id).isHoverLocked()) << id;
}

TEST_F (PresetBrowser, FoldingKeepsTheTopLeftCornerAndTheFoldingIsRemembered)
{
    userFolder().getChildFile ("Mine 2.tov").create();
    userFolder().getChildFile ("Mine 10.tov").create();
    editor->scanPresets();
    editor->loadPreset ("Factory/Default");

    auto* content = openBrowser();
    ASSERT_NE (content, nullptr);
    // Row 0 is the FACTORY header; clicking it folds the factory group.
    content->listBoxItemClicked (0, juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 1.0f, 0.0f,
                                                      0.0f, 0.0f, 0.0f, content, content, juce::Time(), {}, juce::Time(), 1, false));

    auto* callout = editor->getPresetBrowserCallout();
    // Two headers, two user presets and the three fixed rows.
    EXPECT_EQ (content->getVisibleRows().size(), 7u);
    // Folding changes only the height: x and y stay at 172 and 55, and 7 rows give 7 * 28 + 8 =
    // 204.
    EXPECT_EQ (callout->getBounds(), juce::Rectangle<int> (172, 55, 424, 7 * 28 + 8));
    snapshot ("browser-folded");

    // Closing, waiting out the reopen guard and opening again shows the same 7 rows, so the fold
    // survives a close.
    editor->showPresetBrowser();
    pumpMessages (250);
    content = openBrowser();
    ASSERT_NE (content, nullptr);
    EXPECT_EQ (content->getVisibleRows().size(), 7u);
}

TEST_F (PresetBrowser, SnapshotWithTheCurrentPresetScrolledNearTheTop)
{
    const auto& list = editor->getPresetList();
    ASSERT_GT (list.size(), 10u);
    // Index 8 is a factory preset far enough down that the list has to scroll to show it.
    const auto key = list[8].key;
    ASSERT_TRUE (key.startsWith ("Factory/"));
    userFolder().getChildFile ("My Take.tov").create();
    editor->scanPresets();
    editor->loadPreset (key);

    auto* content = openBrowser();
    ASSERT_NE (content, nullptr);
    content->resized();
    const auto selected = content->getList().getSelectedRow();
    ASSERT_GE (selected, 0);
    EXPECT_EQ (content->getVisibleRows()[(size_t) selected].key, key);
    // The current row sits one row below the top: selected row 9, for example, scrolls to 8 *
    // rowHeight.
    EXPECT_EQ (content->getList().getViewport()->getViewPositionY(), (selected - 1) * PresetCalloutContent::rowHeight);
    EXPECT_FALSE (content->canDeleteCurrent());
    snapshot ("browser-open");
}

TEST_F (PresetBrowser, SnapshotOfTheFactoryUpdateNotice)
{
    // The flag is set only for the opening and cleared before any assertion, so a failing check
    // cannot leave it set for later tests.
    PresetLibrary::factoryPresetsProblem = true;
    auto* content = openBrowser();
    PresetLibrary::factoryPresetsProblem = false;
    ASSERT_NE (content, nullptr);

    EXPECT_TRUE (content->getNotice().isVisible());
    snapshot ("browser-notice");
}

TEST_F (PresetBrowser, APresetLoadClosesTheBrowser)
{
    ASSERT_NE (openBrowser(), nullptr);
    // Stepping loads another preset into the active slot, and that load closes the browser.
    editor->stepPreset (+1);
    EXPECT_EQ (editor->getPresetBrowserCallout(), nullptr);
    EXPECT_NE (editor->getSlotPresetKey (activeSlot()), "Factory/Default");
}

TEST_F (PresetBrowser, ALinkBackToThePresetsFolderDoesNotStopTheEditorOpening)
{
    const auto presets = processor.presetLibrary->presetsFolder;
    // A link named Loop inside the user folder points back at the presets folder, which makes a
    // folder cycle for the scan.
    ASSERT_TRUE (presets.createSymbolicLink (userFolder().getChildFile ("Loop"), false));
    userFolder().getChildFile ("Mine.tov").create();

    // Building a second editor must return, and its list must hold Mine as the only user preset,
    // with no copies reached through the link.
    KIROAudioProcessorEditor another (processor);

    const auto& list = another.getPresetList();
    EXPECT_EQ (std::count_if (list.begin(), list.end(), [] (const auto& e) { return e.key.startsWith ("User/"); }), 1);
}

TEST_F (PresetBrowser, ThePCommandTogglesTheBrowserWithTheReopenGuard)
{
    editor->handleCommandMessage (presetBrowserCommand);
    EXPECT_NE (editor->getPresetBrowserCallout(), nullptr);

    editor->handleCommandMessage (presetBrowserCommand);
    EXPECT_EQ (editor->getPresetBrowserCallout(), nullptr);

    // Within 220 ms of closing it, it does not open again.
    editor->handleCommandMessage (presetBrowserCommand);
    EXPECT_EQ (editor->getPresetBrowserCallout(), nullptr);
}

TEST_F (PresetBrowser, TheArrowCommandsStepThroughTheFlatList)
{
    // A copy of the list, so the keys compared below do not depend on the editor's list
    // afterwards.
    const auto list = editor->getPresetList();
    ASSERT_GE (list.size(), 3u);
    editor->loadPreset (list[1].key);

    // From index 1, one step forward reaches 2 and two steps back reach 0.
    editor->handleCommandMessage (nextPresetCommand);
    EXPECT_EQ (editor->getSlotPresetKey (activeSlot()), list[2].key);

    editor->handleCommandMessage (previousPresetCommand);
    editor->handleCommandMessage (previousPresetCommand);
    EXPECT_EQ (editor->getSlotPresetKey (activeSlot()), list[0].key);
}

TEST_F (PresetBrowser, TheHoverPillIsTheHoverGreyAtAlphaD9)
{
    auto* content = openBrowser();
    ASSERT_NE (content, nullptr);
    auto& list = content->getList();

    // A preset row that is not the current one: only those show the hover pill.
    const auto& rows = content->getVisibleRows();
    int row = -1;
    for (size_t i = 0; i < rows.size() && row < 0; ++i)
        if (rows[i].kind == kiro::PresetRowKind::preset && ! rows[i].isCurrent)
            row = (int) i;
    ASSERT_GE (row, 0);

    const auto rowArea = list.getRowPosition (row, true);
    const auto rowCentre = rowArea.getCentre().toFloat();
    // Moving the mouse to the row's centre is what makes the list mark the row hovered.
    list.mouseMove (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), rowCentre, {}, 1.0f, 0.0f, 0.0f,
                                      0.0f, 0.0f, &list, &list, juce::Time(), rowCentre, juce::Time(), 0, false));
    ASSERT_EQ (list.getHoveredRow(), row);

    // The list alone, without the panel behind it: the pill's own colour, right of the name.
    const auto image = list.createComponentSnapshot (list.getLocalBounds(), true, 1.0f);
    // Sampled 24 px in from the row's right edge; the alpha may be off by 1 and each colour
    // channel by 2 from the expected values.
    const auto pill = image.getPixelAt (rowArea.getRight() - 24, rowArea.getCentreY());
    EXPECT_NEAR (pill.getAlpha(), 0xd9, 1);
    for (const auto channel : { pill.getRed(), pill.getGreen(), pill.getBlue() })
        EXPECT_NEAR (channel, 0x8e, 2) << pill.toDisplayString (true);

    snapshot ("browser-hover");
}
