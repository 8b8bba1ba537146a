/*
 * Checks the editor's shortcuts button, which flips the processor's shortcut state word, the
 * button's toggle and a preference file together. A second open editor is checked to follow the
 * same click. Each test starts and ends with the preference file deleted, so no saved choice leaks
 * between tests.
 */
#include "EditorTestSupport.h"

#include "support/MessageLoop.h"
#include "ui/shortcuts/ShortcutPreference.h"
#include "ui/widgets/BarButton.h"

namespace
{
using kiro::test::EditorTest;

class ShortcutSwitch : public EditorTest
{
protected:
    void SetUp() override
    {
        // The file goes before the base set-up builds the editor, so the editor starts with
        // nothing saved; the first test expects the button to start on.
        preferenceFile().deleteFile();
        EditorTest::SetUp();
    }

    void TearDown() override
    {
        EditorTest::TearDown();
        // Deleted after the base tear-down, so later tests never read the last choice written
        // here.
        preferenceFile().deleteFile();
    }

    static juce::File preferenceFile() { return tovUiShortcuts::getPreferenceFile ("KIRO"); }

    void clickShortcuts()
    {
        child<BarButton> ("shortcutsButton").triggerClick();
        // Pumps the message loop so any work the click posts has run before the expectations look
        // at the state.
        kiro::test::pumpMessages (20);
    }
};
} // namespace

TEST_F (ShortcutSwitch, EachClickFlipsTheWordTheButtonAndTheFile)
{
    auto& button = child<BarButton> ("shortcutsButton");
    EXPECT_TRUE (button.getToggleState());

    clickShortcuts();
    EXPECT_EQ (processor.uiShortcutsState.load(), tovUiShortcuts::knownDisabled);
    EXPECT_FALSE (button.getToggleState());
    // The file holds one digit and a newline: "0" after switching off, "1" after switching on.
    EXPECT_EQ (preferenceFile().loadFileAsString(), "0\n");

    clickShortcuts();
    EXPECT_EQ (processor.uiShortcutsState.load(), tovUiShortcuts::knownEnabled);
    EXPECT_TRUE (button.getToggleState());
    EXPECT_EQ (preferenceFile().loadFileAsString(), "1\n");
}

TEST_F (ShortcutSwitch, AnotherOpenEditorFollowsAtOnce)
{
    // A second processor and editor in the same process; only the first editor is clicked.
    KIROAudioProcessor otherProcessor;
    KIROAudioProcessorEditor other (otherProcessor);
    auto& otherButton = kiro::test::childAs<BarButton> (other, "shortcutsButton");

    clickShortcuts();
    EXPECT_EQ (otherProcessor.uiShortcutsState.load(), tovUiShortcuts::knownDisabled);
    EXPECT_FALSE (otherButton.getToggleState());
}
