#pragma once

#include <juce_graphics/juce_graphics.h>

// The bitmaps the knob and fader look-and-feels draw. Knobs are rotated as a
// whole, so everything on them except the pointer is rotationally symmetric
// (no directional light that would turn with the knob).
namespace ControlArt
{
// Knob body diameter as a share of the image; the panel's scale ticks start just outside it.
constexpr float largeKnobBodyFraction = 0.82f;
constexpr float smallKnobBodyFraction = 0.78f;

juce::Image drawBlueKnob();   // 224 x 224, the large knobs
juce::Image drawWhiteKnob();  // 128 x 128, the small knobs
juce::Image drawBlackKnob();  // 128 x 128
juce::Image drawSliderThumb(); // 80 x 48, drawn at half size, centred on the value
} // namespace ControlArt
