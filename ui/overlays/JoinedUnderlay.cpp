#include "ui/overlays/JoinedUnderlay.h"

namespace tovRescale
{
JoinedUnderlay::~JoinedUnderlay() = default;

void JoinedUnderlay::paint (juce::Graphics& g)
{
    g.setColour (colour);

    for (const auto& pair : pairs)
    {
        if (pair.left == nullptr || pair.right == nullptr)
            continue;

        const auto left = pair.left->getBounds();
        const auto right = pair.right->getBounds();

        if (left.getRight() == right.getX() && left.getY() == right.getY() && left.getHeight() == right.getHeight())
            g.fillRect (left.getRight() - 1, left.getY(), 2, left.getHeight());
    }
}
} // namespace tovRescale
