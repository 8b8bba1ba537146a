/*
 * Animates a dim backdrop and one owned content in and out on a 16 ms timer. fadeIn takes the
 * backdrop over from whichever sibling host painted it and ramps the dim from that level up to 1.
 * fadeOut ramps both alpha and dim to zero from their current values and hands the backdrop to the
 * topmost sibling that is not closing. The completion runs last. Hosts find each other only as
 * children of the same parent, so the parent's child order decides the hand-over.
 */
#include "ui/dialog/ModalTransitionHost.h"

#include "ui/dialog/FadeCurve.h"
#include "ui/support/UiClock.h"

namespace Tovrin::ui
{
namespace
{
constexpr int fadeTimerIntervalMs = 16;
} // namespace

ModalTransitionHost::ModalTransitionHost (std::unique_ptr<juce::Component> contentToOwn)
    : content (std::move (contentToOwn))
{
    setOpaque (false);
    // The host catches clicks on itself but not on its children; EmbeddedDialogHost widens this to
    // its children.
    setInterceptsMouseClicks (true, false);
    setMouseClickGrabsKeyboardFocus (false);
    setWantsKeyboardFocus (true);

    if (content != nullptr)
    {
        addAndMakeVisible (*content);
        content->setAlpha (0.0f);
    }
}

ModalTransitionHost::~ModalTransitionHost()
{
    stopTimer();
    fadeOutCompletion = nullptr;

    // A dialog's look-and-feel usually lives in its content: let go of it
    // before the content (and with it the look-and-feel) is deleted.
    if (content != nullptr)
        removeChildComponent (content.get());

    setLookAndFeel (nullptr);
    content.reset();
}

void ModalTransitionHost::fadeIn()
{
    if (auto* parent = getParentComponent())
    {
        for (auto* child : parent->getChildren())
        {
            auto* other = dynamic_cast<ModalTransitionHost*> (child);

            // Only a sibling that still paints the backdrop is taken over. Its dim becomes this
            // host's starting level, so the overall darkness does not jump.
            if (other == nullptr || other == this || ! other->backdropOwner)
                continue;

            dimStart = other->dim;
            other->backdropOwner = false;
            other->repaint();
        }
    }

    // For a fresh host with no sibling painting the backdrop, this is 0, so the dim ramps up from
    // nothing.
    dim = dimStart;
    startFadeClock();
}

void ModalTransitionHost::fadeOut (std::function<void()> completion)
{
    // A second fadeOut is ignored and its completion dropped, so at most one completion ever runs.
    if (closing)
        return;

    closing = true;
    fadeOutCompletion = std::move (completion);
    contentAlphaAtFadeOut = content != nullptr ? content->getAlpha() : 0.0f;
    dimStart = dim;

    if (backdropOwner)
    {
        if (auto* parent = getParentComponent())
        {
            // Walks from the topmost child down, so the backdrop goes to the most recently added
            // host that is still open. If none is found, this host keeps the backdrop and fades it
            // out itself.
            for (int i = parent->getNumChildComponents(); --i >= 0;)
            {
                auto* other = dynamic_cast<ModalTransitionHost*> (parent->getChildComponent (i));

                if (other == nullptr || other == this || other->closing)
                    continue;

                other->backdropOwner = true;
                // The new owner continues at the current level, so the hand-over shows no visible
                // step.
                other->dim = dim;
                other->dimStart = dim;
                other->repaint();
                backdropOwner = false;
                break;
            }
        }
    }

    // Disabling the content keeps it from reacting to clicks during the fade.
    if (content != nullptr)
        content->setEnabled (false);

    startFadeClock();
}

void ModalTransitionHost::startFadeClock()
{
    fadeStartMs = TovUI::nowHighResolutionMs();
    startTimer (fadeTimerIntervalMs);
}

void ModalTransitionHost::timerCallback()
{
    const auto t = fadeProgress (TovUI::nowHighResolutionMs() - fadeStartMs);
    const auto eased = static_cast<float> (smoothstep (t));

    // setAlpha stores the alpha as a byte and tells the content only when
    // that byte changes.
    if (content != nullptr)
        content->setAlpha (closing ? (1.0f - eased) * contentAlphaAtFadeOut : eased);

    // Example: fading in from a dimStart of 0.4, halfway through (eased 0.5), gives 0.7. Fading
    // out from 0.8 at eased 0.5 gives 0.4.
    dim = closing ? (1.0f - eased) * dimStart
                  : dimStart + (1.0f - dimStart) * eased;
    repaint();

    // The last callback runs at t = 1, so the end values are set exactly before the timer stops.
    if (t < 1.0)
        return;

    stopTimer();

    if (! closing)
        return;

    // The completion may delete this host: nothing of it is touched afterwards.
    const auto completion = std::move (fadeOutCompletion);
    // A moved-from std::function is left in an unspecified state, so it is cleared outright.
    fadeOutCompletion = nullptr;

    if (completion)
        completion();
}

void ModalTransitionHost::paint (juce::Graphics& g)
{
    if (! backdropOwner)
        return;

    // At a full dim of 1 this paints black at 0.55 alpha.
    g.fillAll (juce::Colours::black.withAlpha (dim * maxBackdropAlpha));
}
} // namespace Tovrin::ui
