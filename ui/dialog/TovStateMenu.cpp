/*
 * Builds the A/B state drop-down as four BarButton rows stacked top to bottom. Only the top row
 * rounds its top corners and only the bottom row its bottom ones, so the rows read as one card.
 * Each click runs that row's callback and then, if the menu still exists, the close function.
 */
#include "ui/dialog/TovStateMenu.h"

#include "ui/lookandfeel/EmbeddedTypefaces.h"

namespace TovDialog
{
namespace
{
constexpr int rowHeight = 32;
constexpr float cornerRadius = 12.0f;
constexpr float rowFontHeight = 18.0f;
} // namespace

TovStateMenu::TovStateMenu (const juce::String& headerText, bool pasteEnabled, std::function<void()> onHeader,
                            std::function<void()> onCopy, std::function<void()> onPaste,
                            std::function<void()> onReset, std::function<void()> closeFunction)
    : headerRow (headerText, getMontserratFont (rowFontHeight)),
      copyRow ("Copy state", getMontserratFont (rowFontHeight)),
      pasteRow ("Paste state", getMontserratFont (rowFontHeight)),
      resetRow ("Reset to default", getMontserratFont (rowFontHeight)),
      close (std::move (closeFunction))
{
    // The menu paints nothing; wherever no row covers it, its area stays transparent.
    setOpaque (false);

    setUpRow (headerRow, std::move (onHeader), true, false);
    setUpRow (copyRow, std::move (onCopy), false, false);
    setUpRow (pasteRow, std::move (onPaste), false, false);
    setUpRow (resetRow, std::move (onReset), false, true);

    // Applied after setUpRow, so when pasteEnabled is false the paste row is added and styled like
    // the others but disabled.
    pasteRow.setEnabled (pasteEnabled);
}

void TovStateMenu::setUpRow (BarButton& row, std::function<void()> callback, bool roundTop, bool roundBottom)
{
    addAndMakeVisible (row);
    row.clearOutline();
    row.setTextJustification (juce::Justification::centredLeft);
    row.setTextInset (16);
    row.setWhiteText (true);
    row.setAnimatedFill (true);

    // Header gets 12 px top corners, the reset row 12 px bottom corners, copy and paste stay
    // square.
    const auto top = roundTop ? cornerRadius : 0.0f;
    const auto bottom = roundBottom ? cornerRadius : 0.0f;
    row.setCornerRadii (top, top, bottom, bottom);
    row.getProperties().set ("tovStateMenuButton", true);

    row.onClick = [callback = std::move (callback), menu = juce::Component::SafePointer<TovStateMenu> (this)]
    {
        // The callback may delete the menu, and with it this row and this
        // very function object: work only from locals from here on.
        const auto action = callback;
        // The SafePointer is copied as well, because the captured one is destroyed with the row if
        // the callback deletes the menu.
        const auto weakMenu = menu;

        if (action != nullptr)
            action();

        // Close is skipped when the callback already removed the menu; the close function is
        // copied before it is called for the same reason.
        if (auto* stillOpen = weakMenu.getComponent())
        {
            if (const auto closeMenu = stillOpen->close; closeMenu != nullptr)
                closeMenu();
        }
    };
}

void TovStateMenu::paint (juce::Graphics&) {}

void TovStateMenu::resized()
{
    auto area = getLocalBounds();

    // Each row takes up to 32 px from the top; a 100 px menu gives rows of 32, 32, 32 and 4, and
    // rows past the height get zero.
    for (auto* row : { &headerRow, &copyRow, &pasteRow, &resetRow })
        row->setBounds (area.removeFromTop (juce::jmin (area.getHeight(), rowHeight)));
}
} // namespace TovDialog
