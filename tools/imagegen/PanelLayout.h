#pragma once

#include <juce_graphics/juce_graphics.h>

// Where the editor puts its controls, in design pixels of the 832 x 480 window.
// The backgrounds are drawn at twice this size, so every engraving here has to
// line up with the component that the editor lays over it.
namespace PanelLayout
{
constexpr int editorWidth = 832;
constexpr int editorHeight = 480;
constexpr float artScale = 2.0f;

// The header row (preset bar, A/B, info, bypass) sits above this line; the bypass dimmer starts at it.
constexpr float headerHeight = 64.0f;

inline const juce::Rectangle<float> logoArea { 32.0f, 0.0f, 128.0f, 64.0f };

inline const juce::Rectangle<float> thresholdKnob { 48.0f, 128.0f, 112.0f, 112.0f };
inline const juce::Rectangle<float> releaseKnob { 176.0f, 128.0f, 112.0f, 112.0f };
inline const juce::Rectangle<float> inputKnob { 48.0f, 288.0f, 112.0f, 112.0f };
inline const juce::Rectangle<float> outputKnob { 176.0f, 288.0f, 112.0f, 112.0f };

inline const juce::Rectangle<float> clarityKnob { 336.0f, 128.0f, 64.0f, 64.0f };
inline const juce::Rectangle<float> toneKnob { 336.0f, 232.0f, 64.0f, 64.0f };
inline const juce::Rectangle<float> depthKnob { 336.0f, 336.0f, 64.0f, 64.0f };

inline const juce::Rectangle<float> detailSlider { 430.0f, 120.0f, 35.0f, 171.0f };
inline const juce::Rectangle<float> driveSlider { 478.0f, 120.0f, 35.0f, 171.0f };
// The framework keeps the thumb centre this far inside a vertical slider's ends.
constexpr float sliderThumbIndent = 12.0f;

constexpr float characterButtonX = 544.0f;
constexpr float characterButtonTop = 128.0f;
constexpr float characterButtonPitch = 48.0f;
constexpr float characterButtonWidth = 64.0f;
constexpr float characterButtonHeight = 32.0f;

inline const juce::Rectangle<float> grMeter { 648.0f, 128.0f, 48.0f, 272.0f };
inline const juce::Rectangle<float> vuMeter { 728.0f, 128.0f, 48.0f, 272.0f };
constexpr int ledsPerColumn = 15;

// The meters draw their LED columns centred in their bounds; these mirror that
// arithmetic so the scale numbers sit level with the LEDs they name.
struct LedColumnGeometry
{
    float top = 0.0f;
    float left = 0.0f;
    float ledSize = 0.0f;
    float pitch = 0.0f;
    float columnsWidth = 0.0f;
};

inline LedColumnGeometry ledColumns (juce::Rectangle<float> meter)
{
    const auto drawable = juce::jmax (0.0f, meter.getHeight() - 2.0f);
    const auto k = juce::jmin (drawable / 276.0f, 1.0f);
    const auto ledSize = 17.0f * k;
    const auto gap = 1.5f * k;
    LedColumnGeometry geometry;
    geometry.ledSize = ledSize;
    geometry.pitch = ledSize + gap;
    geometry.columnsWidth = 2.0f * ledSize + gap;
    geometry.top = meter.getY() + (drawable - (14.0f * gap + 15.0f * ledSize)) / 2.0f + 1.0f;
    geometry.left = meter.getX() + (juce::jmax (0.0f, meter.getWidth() - 2.0f) - geometry.columnsWidth) / 2.0f + 1.0f;
    return geometry;
}

// Rotary knobs turn through 270 degrees, from lower left to lower right.
constexpr float rotaryStartRadians = 1.25f * juce::MathConstants<float>::pi;
constexpr float rotaryEndRadians = 2.75f * juce::MathConstants<float>::pi;
} // namespace PanelLayout
