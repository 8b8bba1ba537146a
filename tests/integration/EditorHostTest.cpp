#include "PluginHost.h"

namespace juce
{
// JUCE's own step of its Linux message queue; the X events of the plug-in's
// view arrive through it.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace kiro::integration
{
namespace
{
    void pumpMessages (int milliseconds)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
        do
        {
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
        } while (juce::Time::getMillisecondCounter() < end);
    }

    /** A top-level window of the host, into which it puts the plug-in's view. */
    class HostWindow final : public juce::Component
    {
    public:
        HostWindow()
        {
            setSize (1000, 700);
            addToDesktop (juce::ComponentPeer::windowHasTitleBar);
            setVisible (true);
        }

        ~HostWindow() override { removeFromDesktop(); }
    };
} // namespace

TEST_F (HostedPluginTest, EditorOpensThroughTheVst3ViewAt832By480)
{
    ASSERT_TRUE (plugin.get().hasEditor());
    ASSERT_TRUE (plugin.prepare (2));

    HostWindow window;
    std::unique_ptr<juce::AudioProcessorEditor> view (plugin.get().createEditorIfNeeded());
    ASSERT_NE (view, nullptr);

    // Attaching to a parent happens when the view becomes visible in a window.
    window.addAndMakeVisible (*view);
    pumpMessages (200);
    EXPECT_EQ (view->getWidth(), 832);
    EXPECT_EQ (view->getHeight(), 480);

    // The plug-in's size is fixed: a host that resizes its window keeps the view's size.
    window.setSize (1200, 800);
    pumpMessages (50);
    EXPECT_EQ (view->getWidth(), 832);
    EXPECT_EQ (view->getHeight(), 480);

    plugin.setNormalised ("mode", 1.0f);
    pumpMessages (50);

    window.removeChildComponent (view.get());
    view.reset();
    pumpMessages (50);

    // A second window on the same instance opens at the same size.
    view.reset (plugin.get().createEditorIfNeeded());
    ASSERT_NE (view, nullptr);
    window.addAndMakeVisible (*view);
    pumpMessages (100);
    EXPECT_EQ (view->getWidth(), 832);
    EXPECT_EQ (view->getHeight(), 480);
    window.removeChildComponent (view.get());
    view.reset();
}
} // namespace kiro::integration
