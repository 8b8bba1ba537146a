/*
 * Tests tovRescale::Editor, which holds a recording content editor inside its surface. The fixture
 * installs a global look and feel, a scoped config home for the settings file and a manual UI
 * clock. Timer-driven steps therefore advance only when a test moves the clock and calls the timer
 * itself. The tests check the design size of 832x480, that host queries and the host context reach
 * the content, and that opening at a stored step leaves the settings file untouched.
 */
#include "ui/lookandfeel/EmbeddedTypefaces.h"
#include "ui/lookandfeel/ScopedGlobalLookAndFeel.h"
#include "ui/rescale/RescaleEditor.h"
#include "ui/rescale/ScaleSettings.h"
#include "ui/support/UiClock.h"

#include "ui/window/WindowTestFixtures.h"

#include <gtest/gtest.h>

namespace
{
using kiro::test::MinimalProcessor;
using kiro::test::RecordingContentEditor;

// Supplies no parameter menus; the tests only compare its address.
class FakeHostContext final : public juce::AudioProcessorEditorHostContext
{
public:
    std::unique_ptr<juce::HostProvidedContextMenu> getContextMenuForParameter (const juce::AudioProcessorParameter*) const override
    {
        return nullptr;
    }
};

class RescaleEditor : public testing::Test
{
protected:
    // The raw pointer is kept before ownership moves into the editor, so it is valid only while
    // that editor lives.
    std::unique_ptr<tovRescale::Editor> makeEditor()
    {
        auto content = std::make_unique<RecordingContentEditor> (*processor);
        contentEditor = content.get();
        return std::make_unique<tovRescale::Editor> (*processor, std::move (content), "KIRO", getMontserratFont (18.0f));
    }

    // Writes the "percent" key directly, as an earlier session would. A failed save ends only this
    // helper, not the calling test.
    void storePercent (int percent)
    {
        juce::PropertiesFile settings (tovRescale::getSettingsFile ("Rescale-KIRO"), tovRescale::makeSettingsOptions ("Rescale-KIRO"));
        settings.setValue ("percent", percent);
        ASSERT_TRUE (settings.save());
    }

    const ScopedGlobalLookAndFeel lookAndFeel;
    const kiro::test::ScopedConfigHome home;
    TovUI::ManualUiClock clock;
    const TovUI::ScopedUiClock clockScope { clock };
    // The processor reports itself as a VST3 wrapper.
    std::unique_ptr<MinimalProcessor> processor = MinimalProcessor::make (juce::AudioProcessor::wrapperType_VST3);
    RecordingContentEditor* contentEditor = nullptr;
};
} // namespace

TEST_F (RescaleEditor, OpensAtTheDesignSizeWithTheContentInside)
{
    auto editor = makeEditor();

    EXPECT_EQ (editor->getWidth(), 832);
    EXPECT_EQ (editor->getHeight(), 480);
    EXPECT_EQ (editor->getSurface().getBounds(), editor->getLocalBounds());
    EXPECT_EQ (contentEditor->getParentComponent(), &editor->getSurface());
    // A first open with nothing stored must not create the settings file.
    EXPECT_FALSE (tovRescale::getSettingsFile ("Rescale-KIRO").exists());
}

TEST_F (RescaleEditor, PassesTheHostsQueriesAndContextToTheContent)
{
    auto editor = makeEditor();
    juce::Component control;

    EXPECT_EQ (editor->getControlParameterIndex (control), 7);
    // The editor answers with what the content returns, and the content records which control it
    // was asked about.
    EXPECT_EQ (contentEditor->askedAbout, &control);

    editor->setControlHighlight ({ 3, true });
    EXPECT_EQ (contentEditor->highlightedIndex, 3);
    EXPECT_TRUE (editor->supportsHostMIDIControllerPresence (true));

    FakeHostContext context;
    editor->setHostContext (&context);
    // The host context is not handed on at once. It only reaches the content once the editor's
    // timer callback runs.
    EXPECT_EQ (contentEditor->getHostContext(), nullptr);
    editor->timerCallback();
    EXPECT_EQ (contentEditor->getHostContext(), &context);
}

TEST_F (RescaleEditor, OpensAtTheStoredStepAndLeavesTheFileAlone)
{
    const struct
    {
        int stored;
        int width, height;
    } cases[] = { { 150, 1248, 720 }, { 200, 1664, 960 }, { 75, 624, 360 }, { 120, 832, 480 }, { -3, 832, 480 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored);
        storePercent (c.stored);
        const auto file = tovRescale::getSettingsFile ("Rescale-KIRO");
        const auto before = file.loadFileAsString();
        // An old stamp shows any rewrite, even one with the same content.
        const auto stamp = juce::Time (2001, 0, 1, 12, 0);
        ASSERT_TRUE (file.setLastModificationTime (stamp));

        kiro::test::HostWindow window { true };
        auto editor = makeEditor();
        window.addAndMakeVisible (*editor);
        EXPECT_EQ (editor->getWidth(), c.width);
        EXPECT_EQ (editor->getHeight(), c.height);

        // Four ticks of 200 ms give the surface time to confirm its first size.
        for (int i = 0; i < 4; ++i)
        {
            clock.advance (200);
            editor->getSurface().timerCallback();
        }

        EXPECT_EQ (editor->getSurface().getPendingPercent(), 0);
        // The current percent is worked out from the width, for example 1248 × 100 / 832 = 150. A
        // stored 120 therefore reads back as 100.
        EXPECT_EQ (editor->getSurface().getCurrentPercent(), c.width * 100 / 832);
        EXPECT_EQ (file.loadFileAsString(), before);
        // The file keeps its content and its stamp, even where the stored value was not a step.
        EXPECT_EQ (file.getLastModificationTime(), stamp);
    }
}
