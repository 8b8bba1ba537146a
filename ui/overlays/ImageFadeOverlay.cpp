/*
 * Draws an image at an opacity kept in a field rather than in the component alpha, animated on a
 * 16 ms timer. fadeTo records the present opacity, the clamped target and the start time. Each
 * tick eases between them by elapsed time. showNow and hideNow stop any fade and jump to 1 or 0.
 */
#include "ui/overlays/ImageFadeOverlay.h"

#include "ui/support/UiClock.h"

namespace
{
constexpr int tickIntervalMs = 16;
constexpr int fadeMs = 250;
} // namespace

ImageFadeOverlay::ImageFadeOverlay()
{
    setOpaque (false);
    setInterceptsMouseClicks (false, false);
}

ImageFadeOverlay::~ImageFadeOverlay()
{
    stopTimer();
}

void ImageFadeOverlay::setImage (const juce::Image& newImage)
{
    image = newImage;
    repaint();
}

void ImageFadeOverlay::showNow()
{
    stopTimer();
    opacity = 1.0f;
    repaint();
}

void ImageFadeOverlay::hideNow()
{
    stopTimer();
    opacity = 0.0f;
    repaint();
}

void ImageFadeOverlay::fadeTo (float newTargetOpacity)
{
    startOpacity = opacity;
    targetOpacity = juce::jlimit (0.0f, 1.0f, newTargetOpacity);
    startTimeMs = TovUI::nowMs();
    durationMs = fadeMs;
    startTimer (tickIntervalMs);
}

void ImageFadeOverlay::timerCallback()
{
    auto t = 1.0f;

    // A duration of 0 or less jumps straight to the target.
    if (durationMs > 0)
    {
        const auto elapsed = TovUI::elapsedMs (TovUI::nowMs(), startTimeMs);
        t = juce::jlimit (0.0f, 1.0f, static_cast<float> (elapsed) / static_cast<float> (durationMs));
    }

    // Smoothstep t²(3 − 2t). At t = 0.25 the opacity has moved 0.156 of the way; at t = 0.5, half
    // of it.
    opacity = startOpacity + (targetOpacity - startOpacity) * t * t * (3.0f - 2.0f * t);

    if (t >= 1.0f)
        stopTimer();

    repaint();
}

void ImageFadeOverlay::paint (juce::Graphics& g)
{
    // Nothing is drawn without an image or at practically zero opacity.
    if (! image.isValid() || opacity <= 0.001f)
        return;

    const juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (getLocalBounds());
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.setOpacity (opacity);
    g.drawImage (image, getLocalBounds().toFloat(), juce::RectanglePlacement::fillDestination);
}
