/*
 * For each pair whose two components are set and still alive, and whose bounds touch edge to edge,
 * fills a 2 px strip of the colour across the seam.
 */
#include "ui/overlays/JoinedUnderlay.h"

namespace tovRescale
{
JoinedUnderlay::~JoinedUnderlay() = default;

void JoinedUnderlay::paint (juce::Graphics& g)
{
    g.setColour (colour);

    for (const auto& pair : pairs)
    {
        const auto* leftButton = pair.left.getComponent();
        const auto* rightButton = pair.right.getComponent();
        if (leftButton == nullptr || rightButton == nullptr)
            continue;

        const auto left = leftButton->getBounds();
        const auto right = rightButton->getBounds();

        // Example: a left control ending at x = 100 gets pixels 99 and 100 filled over the shared
        // height.
        if (left.getRight() == right.getX() && left.getY() == right.getY() && left.getHeight() == right.getHeight())
            g.fillRect (left.getRight() - 1, left.getY(), 2, left.getHeight());
    }
}
} // namespace tovRescale
