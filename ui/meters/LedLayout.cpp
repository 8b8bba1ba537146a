/*
 * Places two columns of fifteen circular LEDs inside a meter and paints them. forSize keeps a 1 px
 * margin, scales LED size and gap by height up to full size, and centres the block. ledBounds
 * turns a column and row into a slightly inset circle. paintLedColumns draws unlit circles, then
 * lit colour over them at each LED's brightness.
 */
#include "ui/meters/LedLayout.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float fullColumnHeight = 276.0f;
constexpr float fullLedSize = 17.0f;
constexpr float fullGap = 1.5f;
constexpr float ledInset = 0.08f;   // keeps anti-aliased neighbours from touching
} // namespace

LedLayout LedLayout::forSize (int width, int height) noexcept
{
    // Heights of 0 or 1 give d 0, which makes every LED zero-sized.
    const auto d = static_cast<float> (std::max (0, height - 2));
    const auto k = std::min (d / fullColumnHeight, 1.0f);

    LedLayout layout;
    layout.ledSize = fullLedSize * k;
    layout.gap = fullGap * k;
    // Height 278 gives d 276 and k 1, so the block is 14 × 1.5 + 15 × 17 = 276 and top is 1.
    // Height 140 halves sizes to 8.5 and 0.75, and top is again 1.
    layout.top = (d - (14.0f * layout.gap + 15.0f * layout.ledSize)) / 2.0f + 1.0f;
    // Width 40 at full size gives (38 − 35.5) / 2 + 1 = 2.25.
    layout.leftX = (static_cast<float> (std::max (0, width - 2)) - (2.0f * layout.ledSize + layout.gap)) / 2.0f + 1.0f;
    layout.rightX = layout.leftX + layout.ledSize + layout.gap;
    return layout;
}

juce::Rectangle<float> LedLayout::ledBounds (int column, int rowFromTop) const noexcept
{
    const auto x = column == 0 ? leftX : rightX;
    const auto y = top + static_cast<float> (rowFromTop) * (ledSize + gap);
    // The inset on both sides can exceed tiny LEDs, so the side stops at zero.
    const auto side = std::max (0.0f, ledSize - 2.0f * ledInset);
    return { x + ledInset, y + ledInset, side, side };
}

void paintLedColumns (juce::Graphics& g, const LedLayout& layout,
                      const LedBrightness& left, const LedBrightness& right,
                      const std::array<juce::Colour, ledCount>& litColours, bool litFromBottom)
{
    const LedBrightness* columns[] = { &left, &right };

    for (int led = 0; led < ledCount; ++led)
    {
        // Brightness and colour stay indexed by LED number; only the drawn row flips.
        const auto row = litFromBottom ? ledCount - 1 - led : led;

        for (int column = 0; column < 2; ++column)
        {
            const auto circle = layout.ledBounds (column, row);
            g.setColour (unlitLedColour);
            g.fillEllipse (circle);

            const auto b = (*columns[column])[static_cast<std::size_t> (led)];

            if (b > 0.001f)
            {
                // Brightness 0.5 gives alpha round(127.5) = 128.
                const auto alpha = std::clamp (static_cast<int> (std::lround (255.0f * b)), 0, 255);
                g.setColour (litColours[static_cast<std::size_t> (led)].withAlpha (static_cast<juce::uint8> (alpha)));
                g.fillEllipse (circle);
            }
        }
    }
}
