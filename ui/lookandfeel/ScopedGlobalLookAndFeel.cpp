#include "ui/lookandfeel/ScopedGlobalLookAndFeel.h"

#include "ui/lookandfeel/TovGlobalLNF.h"

namespace
{
// Shared by every editor in the process, because the framework's default
// look-and-feel and its typeface cache are process-wide too.
struct GlobalLookAndFeelState
{
    int users = 0;
    std::unique_ptr<TovGlobalLNF> lookAndFeel;
    juce::WeakReference<juce::LookAndFeel> previous;
};

GlobalLookAndFeelState& state()
{
    static GlobalLookAndFeelState s;
    return s;
}
} // namespace

ScopedGlobalLookAndFeel::ScopedGlobalLookAndFeel()
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto& s = state();

    if (s.users++ > 0)
        return;

    s.previous = &juce::LookAndFeel::getDefaultLookAndFeel();
    s.lookAndFeel = std::make_unique<TovGlobalLNF>();
    juce::LookAndFeel::setDefaultLookAndFeel (s.lookAndFeel.get());
    juce::Typeface::clearTypefaceCache();
}

ScopedGlobalLookAndFeel::~ScopedGlobalLookAndFeel()
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto& s = state();

    if (--s.users > 0)
        return;

    // Put back whatever was the default before, unless it has gone meanwhile.
    juce::LookAndFeel::setDefaultLookAndFeel (s.previous.get());
    s.previous = nullptr;
    s.lookAndFeel.reset();
    juce::Typeface::clearTypefaceCache();
}
