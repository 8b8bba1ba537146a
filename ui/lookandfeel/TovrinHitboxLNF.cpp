/*
 * Paints the hover glow of hit-box buttons. A PanelToggleHitboxButton supplies its own fractional
 * hover amount, while other buttons are either fully lit or dark, and that amount scales the alpha
 * of a dark rounded rectangle.
 */
#include "ui/lookandfeel/TovrinHitboxLNF.h"

#include "ui/widgets/PanelToggleHitboxButton.h"

namespace TovDialog
{
void TovrinHitboxLNF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                            bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    float amount = 0.0f;

    if (const auto* hitbox = dynamic_cast<const PanelToggleHitboxButton*> (&button))
        amount = hitbox->getHoverValue();
    else if (shouldDrawButtonAsHighlighted || shouldDrawButtonAsDown)
        amount = 1.0f;

    // Near-zero amounts paint nothing, so a fully faded glow leaves no trace; amount 0.5 gives
    // alpha 0.8 × 0.5 = 0.4.
    if (amount <= 0.001f)
        return;

    g.setColour (juce::Colour (0xFF1C1C1C).withAlpha (0.8f * amount));
    g.fillRoundedRectangle (button.getLocalBounds().toFloat(), 12.0f);
}
} // namespace TovDialog
