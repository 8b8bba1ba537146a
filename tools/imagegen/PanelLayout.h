#pragma once

#include "editor/EditorLayout.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <string_view>

// The art's view of the editor's layout. Every control rectangle comes from
// the editor's own layout table; what is kept here is the geometry that only
// the art needs. The backgrounds are drawn at twice the design size, so every
// engraving has to line up with the component that the editor lays over it.
namespace PanelLayout
{
constexpr int editorWidth = kiro::layout::editorWidth;
constexpr int editorHeight = kiro::layout::editorHeight;
constexpr float artScale = 2.0f;

constexpr float headerHeight = (float) kiro::layout::headerHeight;

inline juce::Rectangle<float> bounds (std::string_view name)
{
    jassert (kiro::layout::find (name) != nullptr);
    return kiro::layout::toFloatRectangle (kiro::layout::boundsOf (name));
}

inline const juce::Rectangle<float> logoArea = bounds ("logoHitbox");

inline const juce::Rectangle<float> thresholdKnob = bounds ("thresholdKnob");
inline const juce::Rectangle<float> releaseKnob = bounds ("releaseKnob");
inline const juce::Rectangle<float> inputKnob = bounds ("inputKnob");
inline const juce::Rectangle<float> outputKnob = bounds ("outputKnob");

inline const juce::Rectangle<float> clarityKnob = bounds ("clarityKnob");
inline const juce::Rectangle<float> toneKnob = bounds ("toneKnob");
inline const juce::Rectangle<float> depthKnob = bounds ("depthKnob");

inline const juce::Rectangle<float> detailSlider = bounds ("detailSlider");
inline const juce::Rectangle<float> driveSlider = bounds ("driveSlider");

// The framework keeps the thumb centre this far inside a vertical slider's ends.
constexpr float sliderThumbIndent = 12.0f;

// Top to bottom, as the editor stacks them.
inline const std::array<juce::Rectangle<float>, 4> characterButtons {
    bounds ("kneeButton"), bounds ("detectorButton"), bounds ("modeButton"), bounds ("autoReleaseButton")
};

inline const juce::Rectangle<float> grMeter = bounds ("grMeter");
inline const juce::Rectangle<float> vuMeter = bounds ("vuMeter");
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

constexpr float rotaryStartRadians = kiro::layout::rotaryStartRadians;
constexpr float rotaryEndRadians = kiro::layout::rotaryEndRadians;
} // namespace PanelLayout
