#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class BarButton;

namespace TovDialog
{
/** Pieces both dialog contents share: the header row ("Tovrin |" and the
    title), the button look, and the measures of their layouts. */
namespace DialogParts
{
inline constexpr float textHeight = 16.0f;
inline constexpr int buttonWidth = 128;
inline constexpr int buttonHeight = 32;
inline constexpr int buttonGap = 20;
inline constexpr int buttonBottomOffset = 54;   // button top = content height - this

void setUpHeaderLabel (juce::Label& label, const juce::String& text);
void setUpTitleLabel (juce::Label& label, const juce::String& text);

/** Upper-case text, white text on role colours with a pink hover. The buttons
    never take keyboard focus: Return must confirm the dialog as the key table
    says, never press whichever button was focused. */
void setUpButton (BarButton& button, const juce::String& text);

/** Header label and title label side by side in the row above top. */
void layOutHeader (juce::Label& header, juce::Label& title, int contentWidth, int top);

/** Both buttons centred as a pair, or the confirm button alone when the cancel
    button is hidden, at the bottom of a content of the given size. */
void layOutButtons (juce::Button& confirm, juce::Button& cancel, int contentWidth, int contentHeight);
} // namespace DialogParts
} // namespace TovDialog
