#include "E2EFixture.h"

namespace kiro::e2e
{
namespace
{
    class ClickSequence : public PluginInWindow
    {
    protected:
        /** Clicks a control and waits until the parameter moved off its value. */
        bool clickChanges (const char* control, const juce::String& id)
        {
            const auto before = parameterValue (id);
            window->click (control);
            return waitUntil ([&] { return parameterValue (id) != before; }, 3000);
        }

        /** The colour at a design point of the plug-in's window. */
        juce::Colour colourAt (juce::Point<int> designPoint) const
        {
            const auto image = window->capture();
            return image.getPixelAt ((int) ((float) designPoint.x * window->scale()),
                                     (int) ((float) designPoint.y * window->scale()));
        }

        /** Waits until the look of a place changed from what it was. */
        bool waitForChangeAt (juce::Point<int> designPoint, juce::Colour before)
        {
            return waitUntil ([&] { return ! isNearColour (colourAt (designPoint), before.getARGB(), 24); }, 3000);
        }

        juce::StringArray userPresetFiles() const
        {
            juce::StringArray names;
            for (const auto& file : config.makerFolder().getChildFile ("KIRO/Presets/User").findChildFiles (juce::File::findFiles, true))
                names.add (file.getFileName());
            return names;
        }
    };
} // namespace

TEST_F (ClickSequence, HeaderCharacterKnobsPanelsAndSlotsEachReachTheHost)
{
    openWindow();

    // Header: bypass on and off.
    ASSERT_TRUE (clickChanges ("bypassButton", "bypassOn"));
    EXPECT_EQ (parameterValue ("bypassOn"), 1.0f);
    screen::save (window->capture(), "bypassed");
    ASSERT_TRUE (clickChanges ("bypassButton", "bypassOn"));
    EXPECT_EQ (parameterValue ("bypassOn"), 0.0f);

    // The four character buttons.
    EXPECT_TRUE (clickChanges ("kneeButton", "kneeHard"));
    EXPECT_TRUE (clickChanges ("detectorButton", "detectorPeak"));
    EXPECT_TRUE (clickChanges ("modeButton", "mode"));
    EXPECT_TRUE (clickChanges ("autoReleaseButton", "autoRelease"));
    EXPECT_TRUE (clickChanges ("autoReleaseButton", "autoRelease"));

    // A knob drag upwards raises the threshold.
    const auto thresholdBefore = parameterValue ("threshold");
    input::drag (window->toScreen (designPointOf ("thresholdKnob")),
                 window->toScreen (designPointOf ("thresholdKnob") - juce::Point<int> { 0, 60 }));
    ASSERT_TRUE (waitUntil ([&] { return parameterValue ("threshold") > thresholdBefore; }));

    // A typed value with a decimal comma.
    window->clickAt ({ 300, 440 });
    input::doubleClick (window->toScreen (designPointOf ("inputKnob")));
    pump (300);
    window->focusKeyboard();
    input::type ("4,5");
    input::key ("Return");
    ASSERT_TRUE (waitUntil ([&] { return plugin.getText ("inputGain").contains ("4.5"); }))
        << plugin.getText ("inputGain");

    // The info panel and its switches.
    const auto safePoint = designPointOf ("safeButton");
    const auto closedLook = colourAt (safePoint);
    window->click ("infoButton");
    ASSERT_TRUE (waitForChangeAt (safePoint, closedLook));
    pump (400);
    screen::save (window->capture(), "info-panel");
    EXPECT_TRUE (clickChanges ("safeButton", "safeMode"));
    EXPECT_TRUE (clickChanges ("trafoButton", "trafoOn"));
    EXPECT_TRUE (clickChanges ("dualMonoButton", "dualMono"));
    EXPECT_TRUE (clickChanges ("autoGainButton", "autoGainOn"));
    const auto openLook = colourAt (safePoint);
    window->click ("infoButton");
    EXPECT_TRUE (waitForChangeAt (safePoint, openLook));

    // A and B: B starts from the values A had when it was made the reference;
    // going back to A brings the typed input gain back.
    const auto inputInA = parameterValue ("inputGain");
    window->click ("slotBButton");
    pump (300);
    const auto thresholdInB = parameterValue ("threshold");
    ASSERT_TRUE (clickChanges ("bypassButton", "bypassOn"));
    window->click ("slotAButton");
    ASSERT_TRUE (waitUntil ([&] { return parameterValue ("inputGain") == inputInA; }));
    window->click ("slotBButton");
    ASSERT_TRUE (waitUntil ([&] { return parameterValue ("threshold") == thresholdInB; }));
    window->click ("slotAButton");
    pump (300);

    // The logo's menu panel opens and a click elsewhere closes it.
    const auto menuPoint = designPointOf ("manualButton", { 6, 16 });
    const auto withoutMenu = colourAt (menuPoint);
    window->click ("logoHitbox");
    ASSERT_TRUE (waitForChangeAt (menuPoint, withoutMenu));
    pump (400);
    screen::save (window->capture(), "menu-panel");
    const auto withMenu = colourAt (menuPoint);
    window->clickAt ({ 700, 440 });
    EXPECT_TRUE (waitForChangeAt (menuPoint, withMenu));

    // Nothing of this writes a file: no preset, no settings.
    EXPECT_TRUE (userPresetFiles().isEmpty()) << userPresetFiles().joinIntoString (", ");
    EXPECT_FALSE (config.settingsFile().exists());
    EXPECT_FALSE (config.preferenceFile().exists());
}
} // namespace kiro::e2e
