#include "EditorTestSupport.h"

#include "core/ParameterIds.h"
#include "support/MessageLoop.h"

#include <atomic>
#include <thread>

using kiro::test::childAs;
using kiro::test::EditorTest;
namespace ids = kiro::ids;

namespace
{
/** Moves every parameter of the processor from another thread, as host automation does. */
class Automation
{
public:
    explicit Automation (KIROAudioProcessor& p) : processor (p), thread ([this] { run(); }) {}

    ~Automation()
    {
        running = false;
        thread.join();
    }

    int rounds() const { return count.load(); }

private:
    void run()
    {
        juce::Random random (11);
        while (running)
        {
            for (auto* parameter : processor.getParameters())
                parameter->setValueNotifyingHost (random.nextFloat());
            ++count;
        }
    }

    KIROAudioProcessor& processor;
    std::atomic<bool> running { true };
    std::atomic<int> count { 0 };
    std::thread thread;
};
} // namespace

TEST (EditorLifecycle, OpensAndClosesAHundredTimesUnderAutomation)
{
    KIROAudioProcessor processor;
    Automation automation (processor);

    for (int i = 0; i < 100; ++i)
    {
        auto editor = std::make_unique<KIROAudioProcessorEditor> (processor);
        kiro::test::pumpMessages (i % 10 == 0 ? 40 : 2);
        editor.reset();
        kiro::test::pumpMessages (1);
    }

    EXPECT_GT (automation.rounds(), 0);
}

TEST (EditorLifecycle, TwoInstancesOpenAtOnceCloseInEitherOrder)
{
    KIROAudioProcessor first, second;
    auto a = std::make_unique<KIROAudioProcessorEditor> (first);
    auto b = std::make_unique<KIROAudioProcessorEditor> (second);

    a.reset();
    kiro::test::pumpMessages (30);

    // The survivor still draws with the embedded fonts and follows its processor.
    EXPECT_EQ (juce::LookAndFeel::getDefaultLookAndFeel().getTypefaceForFont (juce::Font (12.0f))->getName(),
               "Montserrat");
    second.parameterState.getParameter (ids::mode)->setValueNotifyingHost (1.0f);
    b->handleAsyncUpdate();
    EXPECT_EQ (childAs<juce::Button> (*b, "modeButton").getButtonText(), "zero");
    b.reset();
}

TEST (EditorLifecycle, ResetOfTheInactiveSlotStaysCleanAfterReopening)
{
    KIROAudioProcessor processor;
    auto* threshold = processor.parameterState.getParameter (ids::threshold);
    threshold->setValueNotifyingHost (threshold->convertTo0to1 (-30.0f));
    processor.handleAsyncUpdate();

    ASSERT_TRUE (processor.resetSlotToDefaults (1));
    std::make_unique<KIROAudioProcessorEditor> (processor).reset();

    processor.switchToSlotB();
    processor.handleAsyncUpdate();
    EXPECT_FALSE (processor.isSlotDirty (1));
}

TEST_F (EditorTest, OpensWithTheStoredInfoPanelAndBypassState)
{
    editor.reset();
    processor.uiInfoPanelVisible = true;
    setRealValue (ids::bypassOn, 1.0f);
    editor = std::make_unique<KIROAudioProcessorEditor> (processor);

    EXPECT_TRUE (child<juce::Component> ("infoPanel").isVisible());
    EXPECT_TRUE (child<juce::Button> ("infoButton").getToggleState());
    EXPECT_TRUE (child<juce::Component> ("bypassDimmer").isVisible());
    EXPECT_FLOAT_EQ (child<juce::Component> ("bypassDimmer").getAlpha(), 0.8f);
}

TEST_F (EditorTest, ActiveSlotIsHighlighted)
{
    editor.reset();
    processor.switchToSlotB();
    editor = std::make_unique<KIROAudioProcessorEditor> (processor);
    EXPECT_TRUE (child<BarButton> ("slotBButton").isHighlighted());
    EXPECT_FALSE (child<BarButton> ("slotAButton").isHighlighted());
}
