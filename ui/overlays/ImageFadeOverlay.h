#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A full-size image shown at an animated opacity: it fills the component
    with its aspect ratio kept, centred and cropped. Fades take 250 ms on the
    framework's millisecond counter with a smoothstep curve; the overlay keeps
    its last opacity until told otherwise. Never takes clicks. */
class ImageFadeOverlay final : public juce::Component,
                               public juce::Timer
{
public:
    ImageFadeOverlay();
    ~ImageFadeOverlay() override;

    void paint (juce::Graphics& g) override;
    void timerCallback() override;

    void setImage (const juce::Image& newImage);
    void showNow();
    void hideNow();
    void fadeTo (float targetOpacity);

    float getOpacity() const noexcept { return opacity; }

private:
    juce::Image image;
    float opacity = 0.0f;
    float startOpacity = 0.0f;
    float targetOpacity = 0.0f;
    juce::uint32 startTimeMs = 0;
    int durationMs = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageFadeOverlay)
};
