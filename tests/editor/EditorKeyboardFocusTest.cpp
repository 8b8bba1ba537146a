#include "EditorTestSupport.h"

#include "parameters/ParameterIds.h"
#include "support/MessageLoop.h"
#include "ui/window/WindowTestFixtures.h"

namespace ids = kiro::ids;

namespace
{
template <typename ComponentType>
ComponentType* findBelow (juce::Component& root)
{
    for (auto* child : root.getChildren())
    {
        if (auto* found = dynamic_cast<ComponentType*> (child))
            return found;
        if (auto* found = findBelow<ComponentType> (*child))
            return found;
    }
    return nullptr;
}

/** A host window showing the plug-in's view as a host gets it from the processor. */
class EditorKeyboardFocus : public kiro::test::EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        editor.reset();

        // Some displays hand no keyboard focus to any window: nothing to test there.
        juce::TextEditor probe;
        probe.setBounds (0, 0, 50, 20);
        window.addAndMakeVisible (probe);
        probe.grabKeyboardFocus();
        const auto focusable = probe.hasKeyboardFocus (false);
        window.removeChildComponent (&probe);
        if (! focusable)
            GTEST_SKIP() << "no keyboard focus on this display";
    }

    void TearDown() override
    {
        if (view != nullptr)
            window.removeChildComponent (view.get());
        view.reset();
        kiro::test::pumpMessages (20);
    }

    /** The host opens the window: the view is added to it, and no click follows. */
    KIROAudioProcessorEditor& open()
    {
        if (view == nullptr)
            view.reset (processor.createEditor());
        window.addAndMakeVisible (*view);
        kiro::test::pumpMessages (30);
        return *findBelow<KIROAudioProcessorEditor> (*view);
    }

    void close()
    {
        window.removeChildComponent (view.get());
        kiro::test::pumpMessages (30);
    }

    bool pressKey (juce::KeyPress key) { return window.getPeer()->handleKeyPress (key); }

    /** The window system may hand the window its focus a little later on a
        busy machine; the editor must then take it without a click. */
    static bool takesTheFocus (juce::Component& shown)
    {
        return kiro::test::pumpMessagesUntil ([&shown] { return shown.hasKeyboardFocus (true); }, 2000);
    }

    kiro::test::HostWindow window { true };
    std::unique_ptr<juce::AudioProcessorEditor> view;
};
} // namespace

TEST_F (EditorKeyboardFocus, AShortcutRightAfterOpeningReachesTheEditor)
{
    auto& shown = open();
    EXPECT_TRUE (takesTheFocus (shown));

    EXPECT_TRUE (pressKey (juce::KeyPress ('b', {}, 'b')));
    EXPECT_FLOAT_EQ (realValue (ids::bypassOn), 1.0f);
}

TEST_F (EditorKeyboardFocus, ReopeningTheWindowTakesTheFocusAgain)
{
    open();
    close();
    juce::Component::unfocusAllComponents();

    auto& shown = open();
    EXPECT_TRUE (takesTheFocus (shown));
    EXPECT_TRUE (pressKey (juce::KeyPress ('b', {}, 'b')));
    EXPECT_FLOAT_EQ (realValue (ids::bypassOn), 1.0f);
}

TEST_F (EditorKeyboardFocus, ATextFieldBeingTypedIntoKeepsTheFocus)
{
    juce::TextEditor field;
    field.setBounds (0, 0, 80, 20);
    window.addAndMakeVisible (field);
    field.grabKeyboardFocus();
    ASSERT_TRUE (field.hasKeyboardFocus (false));

    auto& shown = open();
    EXPECT_TRUE (field.hasKeyboardFocus (false));
    EXPECT_FALSE (shown.hasKeyboardFocus (true));

    window.removeChildComponent (&field);
}
