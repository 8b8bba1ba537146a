/*
 * Checks how the editor mirrors processor and host changes onto its controls: the preset bar's
 * dirty mark, button texts, type tints, the release dimmer and each slot's info panel. A manual UI
 * clock is installed for the whole fixture, so fades and the echo hold move only when a test calls
 * clock.advance. Timer callbacks are invoked directly rather than left to real timers. Most tests
 * change a parameter with setRealValue and then call handleAsyncUpdate themselves, so the refresh
 * runs synchronously before the assertion.
 */
#include "EditorTestSupport.h"

#include "parameters/ParameterIds.h"
#include "support/MessageLoop.h"
#include "ui/shortcuts/EditorCommandId.h"
#include "ui/support/UiClock.h"

namespace ids = kiro::ids;

namespace
{
class MirroringTest : public kiro::test::EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // Fixed 832 by 480 bounds, the editor's default size in the snapshot test, so every test
        // lays out its children the same way.
        editor->setBounds (0, 0, 832, 480);
    }

    // Trimmed so comparisons ignore any spacing around the preset name and its mark.
    juce::String presetBarText() { return child<juce::Button> ("presetBar").getButtonText().trim(); }

    // The clock is declared before scopedClock, which refers to it, so it is built first and
    // destroyed last. Both exist before SetUp builds the editor.
    TovUI::ManualUiClock clock;
    TovUI::ScopedUiClock scopedClock { clock };
};

TEST_F (MirroringTest, OneHostChangeOnACleanSlotShowsTheDirtyMarkAfterOneTick)
{
    // The test starts from a clean slot that shows the default preset name.
    ASSERT_FALSE (processor.isSlotDirty (0));
    ASSERT_EQ (presetBarText(), "Default");

    // One change and one refresh are enough for the mark; no timer call is needed.
    setRealValue (ids::threshold, -30.0f);
    editor->handleAsyncUpdate();
    EXPECT_EQ (presetBarText(), "Default *");

    // Back to the stored value: the mark goes at the next tick.
    setRealValue (ids::threshold, parameter (ids::threshold).convertFrom0to1 (parameter (ids::threshold).getDefaultValue()));
    editor->handleAsyncUpdate();
    EXPECT_EQ (presetBarText(), "Default");
}

TEST_F (MirroringTest, HostChangesRewriteTheButtonTextsWithoutAnyFlash)
{
    struct Case
    {
        const char* parameterId;
        float value;
        const char* button;
        const char* text;
    };

    // Each parameter appears with two values in turn, so every text is checked after a real change
    // and not only against its starting state.
    const Case cases[] = {
        { ids::kneeHard, 1.0f, "kneeButton", "soft" },         { ids::kneeHard, 0.0f, "kneeButton", "hard" },
        { ids::detectorPeak, 0.0f, "detectorButton", "rms" },  { ids::detectorPeak, 1.0f, "detectorButton", "peak" },
        { ids::dualMono, 1.0f, "dualMonoButton", "DUAL MONO" }, { ids::dualMono, 0.0f, "dualMonoButton", "STEREO" },
        { ids::mode, 1.0f, "modeButton", "two" },              { ids::mode, 3.0f, "modeButton", "zero" },
        { ids::mode, 0.0f, "modeButton", "three" },            { ids::safeMode, 2.0f, "safeButton", "AGGRO" },
        { ids::safeMode, 0.0f, "safeButton", "OFF" },          { ids::autoRelease, 1.0f, "autoReleaseButton", "auto" },
        { ids::autoRelease, 0.0f, "autoReleaseButton", "man" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.parameterId) + " = " + juce::String (c.value));
        setRealValue (c.parameterId, c.value);
        editor->handleAsyncUpdate();
        EXPECT_EQ (child<juce::Button> (c.button).getButtonText(), c.text);
    }

    // Host changes must not produce click feedback: no click flash child exists, the slot flash
    // stays hidden and the release dimmer starts no animation.
    EXPECT_EQ (kiro::test::findChild (*editor, "clickFlash"), nullptr);
    EXPECT_FALSE (child<EphemeralOverlay> ("slotFlash").isVisible());
    EXPECT_FALSE (child<EphemeralOverlay> ("releaseDimmer").isTimerRunning()) << "no AUTO animation";
}

TEST_F (MirroringTest, TheTypeTintFadesToItsImageAlone)
{
    // Real mode 3 selects the purple tint, as the expected opacities below show.
    setRealValue (ids::mode, 3.0f);
    editor->handleAsyncUpdate();
    // Each tint fades on its own timer; run them to the end.
    for (auto* id : { "skyBlueTint", "blueTint", "purpleTint" })
        for (int i = 0; i < 40; ++i)
        {
            // Forty 16 ms ticks cover 640 ms per tint. The clock keeps running across the three
            // tints and ends 1920 ms ahead.
            clock.advance (16);
            child<ImageFadeOverlay> (id).timerCallback();
        }
    EXPECT_FLOAT_EQ (child<ImageFadeOverlay> ("purpleTint").getOpacity(), 1.0f);
    EXPECT_FLOAT_EQ (child<ImageFadeOverlay> ("blueTint").getOpacity(), 0.0f);
    EXPECT_FLOAT_EQ (child<ImageFadeOverlay> ("skyBlueTint").getOpacity(), 0.0f);
}

TEST_F (MirroringTest, TheEchoHoldFreezesTheMarkAndTheTimerCatchesUpAfterIt)
{
    // The hold is started by hand so the test can measure how far it reaches on the manual clock.
    editor->startParameterEchoHold();
    setRealValue (ids::threshold, -30.0f);
    editor->handleAsyncUpdate();
    editor->timerCallback();
    EXPECT_EQ (presetBarText(), "Default") << "frozen during the hold";

    // At 240 ms the hold is still on and at 260 ms it is over, so its end lies between the two.
    clock.advance (240);
    editor->timerCallback();
    EXPECT_EQ (presetBarText(), "Default");

    clock.advance (20);
    editor->timerCallback();
    EXPECT_EQ (presetBarText(), "Default *") << "no parameter change needed once the hold is over";
}

TEST_F (MirroringTest, FlaggedChangesStillRefreshTheirButtonsDuringTheHold)
{
    // Knee and mode change inside the hold, and their button texts must follow anyway, unlike the
    // dirty mark.
    editor->startParameterEchoHold();
    setRealValue (ids::kneeHard, 0.0f);
    setRealValue (ids::mode, 3.0f);
    editor->handleAsyncUpdate();
    EXPECT_EQ (child<juce::Button> ("kneeButton").getButtonText(), "hard");
    EXPECT_EQ (child<juce::Button> ("modeButton").getButtonText(), "zero");
}

TEST_F (MirroringTest, AClickOnAutoKeepsItsFadeForItsOwnEchoButNotForTheOppositeChange)
{
    auto& autoButton = child<juce::Button> ("autoReleaseButton");
    auto& dimmer = child<EphemeralOverlay> ("releaseDimmer");
    // Starts from manual release so the click switches auto on.
    ASSERT_LE (realValue (ids::autoRelease), 0.5f);

    // Pumping lets the click's parameter change go out before handleAsyncUpdate takes in its echo.
    autoButton.triggerClick();
    kiro::test::pumpMessages (20);
    editor->handleAsyncUpdate();
    EXPECT_EQ (dimmer.getMode(), EphemeralOverlay::fadeInMode);
    EXPECT_TRUE (dimmer.isTimerRunning()) << "the echo of the click leaves its fade running";

    clock.advance (100);
    // 100 ms later, still inside the hold, the host sets manual again. The dimmer must drop at
    // once instead of waiting for its fade.
    setRealValue (ids::autoRelease, 0.0f);
    editor->handleAsyncUpdate();
    EXPECT_EQ (autoButton.getButtonText(), "man");
    EXPECT_FALSE (dimmer.isVisible()) << "the other state within the hold applies at once";
    EXPECT_FALSE (dimmer.isTimerRunning());
    // With auto off, the release knob is usable again.
    EXPECT_TRUE (child<juce::Slider> ("releaseKnob").isEnabled());
}

TEST_F (MirroringTest, TheInfoPanelFollowsTheStoredFlagOfEachSlot)
{
    auto& panel = child<juce::Component> ("infoPanel");
    auto& plus = child<juce::Button> ("infoButton");

    // A hidden, B shown.
    editor->handleCommandMessage (slotSwitchCommand);
    editor->handleCommandMessage (infoPanelCommand);
    ASSERT_TRUE (panel.isVisible());

    struct Step
    {
        int slotAfterSwitch;
        bool shown;
    };
    // Each step is one more switch, giving A, B, A. The panel must follow that slot's stored flag,
    // and the button shows - when the panel is shown and + when it is hidden.
    for (const auto step : { Step { 0, false }, Step { 1, true }, Step { 0, false } })
    {
        editor->handleCommandMessage (slotSwitchCommand);
        // isStateA being true means slot A, index 0.
        ASSERT_EQ (processor.isStateA.load() ? 0 : 1, step.slotAfterSwitch);
        EXPECT_EQ (processor.uiInfoPanelVisible.load(), step.shown);
        EXPECT_EQ (panel.isVisible(), step.shown);
        EXPECT_EQ (plus.getToggleState(), step.shown);
        EXPECT_EQ (plus.getButtonText(), step.shown ? "-" : "+");
    }

    // A reset or paste of the active slot calls the same function.
    processor.uiInfoPanelVisible = true;
    // Called directly with the flag already set, as a reset or paste of the active slot would
    // leave it.
    editor->followInfoPanelVisibility();
    EXPECT_TRUE (panel.isVisible());
    EXPECT_EQ (plus.getButtonText(), "-");
}
} // namespace
