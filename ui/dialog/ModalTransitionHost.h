#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace Tovrin::ui
{
/** A full-window layer that dims what lies under it and fades one content
    component in and out. Of several hosts stacked in one parent exactly one
    paints the dim at a time, so the backdrop never doubles: a new host takes
    the dim over at its current level, a closing one hands it back.
    Message thread only. */
class ModalTransitionHost : public juce::Component,
                            public juce::Timer
{
public:
    /** Adds the content (may be null) as the topmost child, at alpha 0. */
    explicit ModalTransitionHost (std::unique_ptr<juce::Component> contentToOwn);
    ~ModalTransitionHost() override;

    /** Fades the content and the dim in, continuing from the dim of the host
        that painted the backdrop so far. */
    void fadeIn();

    /** Fades out, disables the content, and calls the completion when the fade
        has ended (the completion may delete this host). Ignored, completion
        and all, once the host is closing. */
    void fadeOut (std::function<void()> completion);

    void paint (juce::Graphics& g) override;

    /** One animation step; public so that tests can drive it with their clock. */
    void timerCallback() override;

    juce::Component* getContent() const noexcept    { return content.get(); }
    bool isClosing() const noexcept                  { return closing; }
    bool ownsBackdrop() const noexcept               { return backdropOwner; }
    float getDim() const noexcept                    { return dim; }

    /** Strongest dim: black at this alpha over the whole window. */
    static constexpr float maxBackdropAlpha = 0.55f;

private:
    void startFadeClock();

    std::unique_ptr<juce::Component> content;
    std::function<void()> fadeOutCompletion;
    double fadeStartMs = 0.0;
    float contentAlphaAtFadeOut = 0.0f;
    float dimStart = 0.0f;
    float dim = 0.0f;
    bool closing = false;
    bool backdropOwner = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModalTransitionHost)
};
} // namespace Tovrin::ui
