/*
 * Checks that the preset browser and state menu call-outs go completely, however they are
 * dismissed without a pick. Each test opens one, dismisses it in one of four ways and pumps
 * messages until the editor's child count is back. It then opens call-outs again to show that
 * nothing stale blocks them. The dismissal comes from the suite parameter, so both tests run once
 * per way.
 */
#include "editor/PresetEditorFixture.h"

#include <gtest/gtest.h>

using namespace kiro::test;

namespace
{
/** The ways a call-out goes without a row being picked, as the framework's
    modal machinery takes them; each ends with the call-out deleted. */
enum class Dismissal
{
    escapeKey,
    clickOutside,
    modalsCancelled,
    deletedWhileShowing
};

// Gives each instantiation a readable name suffix; "Unknown" only covers values outside the enum.
std::string dismissalName (const testing::TestParamInfo<Dismissal>& info)
{
    switch (info.param)
    {
        case Dismissal::escapeKey:           return "EscapeKey";
        case Dismissal::clickOutside:        return "ClickOutside";
        case Dismissal::modalsCancelled:     return "ModalsCancelled";
        case Dismissal::deletedWhileShowing: return "DeletedWhileShowing";
    }
    return "Unknown";
}

void dismiss (juce::CallOutBox& callout, Dismissal how)
{
    switch (how)
    {
        case Dismissal::escapeKey:
            callout.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
            break;
        case Dismissal::clickOutside:
            // This is what the modal manager calls when the user clicks outside a modal component.
            callout.inputAttemptWhenModal();
            break;
        case Dismissal::modalsCancelled:
            juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
            break;
        case Dismissal::deletedWhileShowing:
            // Still visible when it goes: nothing hid it first.
            callout.exitModalState (0);
            break;
    }
}
} // namespace

class CalloutDismissal : public PresetEditorTest,
                         public testing::WithParamInterface<Dismissal>
{
protected:
    // The three header buttons are hover-locked while the browser shows; any one still locked
    // means the header was not released.
    bool headerHoverLocked()
    {
        for (const auto* id : { "previousPresetButton", "presetBar", "nextPresetButton" })
            if (childAs<BarButton> (*editor, id).isHoverLocked())
                return true;
        return false;
    }
};

TEST_P (CalloutDismissal, ThePresetBrowserGoesAndReleasesTheHeader)
{
    const auto children = editor->getNumChildComponents();
    editor->showPresetBrowser();
    auto* callout = editor->getPresetBrowserCallout();
    ASSERT_NE (callout, nullptr);
    ASSERT_TRUE (headerHoverLocked());

    dismiss (*callout, GetParam());
    // The call-out goes asynchronously, so messages are pumped until the child count and the hover
    // locks are back; the checks below then report whatever still differs.
    pumpMessagesUntil ([&] { return editor->getNumChildComponents() == children && ! headerHoverLocked(); });

    EXPECT_EQ (editor->getPresetBrowserCallout(), nullptr);
    EXPECT_FALSE (headerHoverLocked());
    EXPECT_EQ (editor->getNumChildComponents(), children);

    // Nothing stale holds the next opening back.
    editor->showPresetBrowser();
    EXPECT_NE (editor->getPresetBrowserCallout(), nullptr);
}

TEST_P (CalloutDismissal, TheStateMenuGoesAndTheBrowserStillOpens)
{
    const auto children = editor->getNumChildComponents();
    auto& anchor = childAs<BarButton> (*editor, "slotBButton");
    // Slot index 1 is shown anchored at the slot B button.
    editor->showStateMenu (1, &anchor);
    auto* callout = editor->getStateMenuCallout();
    ASSERT_NE (callout, nullptr);

    dismiss (*callout, GetParam());
    pumpMessagesUntil ([&] { return editor->getNumChildComponents() == children; });

    EXPECT_EQ (editor->getStateMenuCallout(), nullptr);

    editor->showStateMenu (0, &childAs<BarButton> (*editor, "slotAButton"));
    EXPECT_NE (editor->getStateMenuCallout(), nullptr);
    // Opening the browser while the state menu shows replaces the menu, so only one call-out
    // remains.
    editor->showPresetBrowser();
    EXPECT_NE (editor->getPresetBrowserCallout(), nullptr);
    EXPECT_EQ (editor->getStateMenuCallout(), nullptr);
}

INSTANTIATE_TEST_SUITE_P (Ways, CalloutDismissal,
                          testing::Values (Dismissal::escapeKey, Dismissal::clickOutside, Dismissal::modalsCancelled,
                                           Dismissal::deletedWhileShowing),
                          dismissalName);
