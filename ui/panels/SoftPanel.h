#pragma once

#include "ui/panels/PanelStyle.h"

/** Draws one soft panel inside its rounded outline: two shadows darkening it
    from within, the gradient fill, highlight and shade bands and the border.
    Nothing is drawn outside the outline; the caller's graphics state is left
    as it was. */
void drawPanel (juce::Graphics& g, juce::Rectangle<float> bounds, const PanelStyle& style);

/** Draws one blurred shadow of a rounded rectangle grown by `spread` on every
    side and moved down by `yOffset`. Only the colour's alpha counts: the
    shadow is always black. A transparent colour draws nothing (and makes no
    cached image). */
void drawPanelShadow (juce::Graphics& g, juce::Rectangle<float> bounds, float cornerRadius,
                      juce::Colour colour, int blur, float spread, float yOffset);
