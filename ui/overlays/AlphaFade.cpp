/*
 * Fades a component in on a 16 ms timer. fadeIn sets alpha to 0, shows the component, records the
 * start time and starts the timer. Each tick takes the fade progress over 250 ms from the elapsed
 * time and sets the alpha to its smoothstep.
 */
#include "ui/overlays/AlphaFade.h"

#include "ui/dialog/FadeCurve.h"
#include "ui/support/UiClock.h"

namespace
{
constexpr int tickIntervalMs = 16;
constexpr double fadeMs = 250.0;
} // namespace

AlphaFade::AlphaFade (juce::Component& componentToFade) : component (componentToFade) {}

AlphaFade::~AlphaFade()
{
    stopTimer();
}

void AlphaFade::fadeIn()
{
    component.setAlpha (0.0f);
    component.setVisible (true);
    startMs = TovUI::nowHighResolutionMs();
    startTimer (tickIntervalMs);
}

void AlphaFade::stop()
{
    stopTimer();
}

void AlphaFade::timerCallback()
{
    const auto t = Tovrin::ui::fadeProgress (TovUI::nowHighResolutionMs() - startMs, fadeMs);
    component.setAlpha (static_cast<float> (Tovrin::ui::smoothstep (t)));

    // Progress at or past 1 ends the fade, after that tick has already set its alpha.
    if (t >= 1.0)
        stopTimer();
}
