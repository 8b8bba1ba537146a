/*
 * Paints a flat bar-shaped button whose corners can each be rounded or square, and whose fill
 * brightens on hover through a timed fade. Each hover change goes through animateHoverTo, which
 * starts a 16 ms timer. The timer moves hoverValue from its present value to the target over 250
 * ms. paintButton combines hoverValue with the role colours, the highlight and the toggle state to
 * choose the fill and text colours. Right clicks are handled separately and never reach
 * juce::Button.
 */
#include "ui/widgets/BarButton.h"

#include "ui/lookandfeel/UiPalette.h"
#include "ui/support/UiClock.h"
#include "ui/widgets/BarButtonColours.h"
#include "ui/widgets/PresetDisplayText.h"

namespace
{
constexpr int frameIntervalMs = 16;
constexpr float hoverFadeMs = 250.0f;
// Hover values at or below this count as no hover, both for the tint and for the outline.
constexpr float visibleHover = 0.001f;
} // namespace

BarButton::BarButton (const juce::String& buttonText, const juce::Font& initialFont)
    : juce::Button (buttonText), font (initialFont)
{
    setButtonText (buttonText);
}

BarButton::~BarButton()
{
    stopTimer();
}

void BarButton::setFont (const juce::Font& newFont)
{
    font = newFont;
    repaint();
}

void BarButton::setCornerRadius (float radius)
{
    setCornerRadii (radius, radius, radius, radius);
}

void BarButton::setCornerRadii (float topLeft, float topRight, float bottomRight, float bottomLeft)
{
    cornerRadii = { topLeft, topRight, bottomRight, bottomLeft };
    repaint();
}

void BarButton::setHighlighted (bool shouldBeHighlighted)
{
    if (highlighted == shouldBeHighlighted)
        return;

    highlighted = shouldBeHighlighted;
    repaint();
}

void BarButton::clearOutline()
{
    repaint();
}

void BarButton::animateHoverTo (float target)
{
    // The fade starts from the present hoverValue, so a fade reversed halfway goes on smoothly.
    // Example: at 0.6, a new target of 0 fades from 0.6 to 0 over the full 250 ms.
    hoverStart = hoverValue;
    hoverTarget = juce::jlimit (0.0f, 1.0f, target);
    hoverStartTimeMs = TovUI::nowMs();
    startTimer (frameIntervalMs);
}

void BarButton::setHoverLock (bool shouldLock)
{
    if (hoverLock == shouldLock)
        return;

    hoverLock = shouldLock;
    // Unlocking while the mouse is still over the button keeps it lit. It fades out only when
    // there is neither a lock nor a mouse over it.
    animateHoverTo (hoverLock || isMouseOver (true) ? 1.0f : 0.0f);
}

void BarButton::mouseEnter (const juce::MouseEvent& e)
{
    juce::Button::mouseEnter (e);
    animateHoverTo (1.0f);
}

void BarButton::mouseExit (const juce::MouseEvent& e)
{
    juce::Button::mouseExit (e);

    // A locked button stays lit after the mouse leaves.
    if (! hoverLock)
        animateHoverTo (0.0f);
}

void BarButton::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
    {
        // Marks the press so that the matching mouseUp is swallowed. The right click never reaches
        // juce::Button::mouseDown, so it neither arms nor clicks the button.
        rightClickPending = true;
        animateHoverTo (1.0f);

        if (onRightClick != nullptr)
            onRightClick (e);

        return;
    }

    rightClickPending = false;
    // The press may delete this button. The weak reference shows whether the button still exists
    // before the fade touches its members.
    const juce::WeakReference<juce::Component> alive (this);
    runAsUserAction (*this, [this, &e] { juce::Button::mouseDown (e); });

    if (alive.get() != nullptr)
        animateHoverTo (1.0f);
}

void BarButton::mouseUp (const juce::MouseEvent& e)
{
    if (rightClickPending)
    {
        rightClickPending = false;
        return;
    }

    runAsUserAction (*this, [this, &e] { juce::Button::mouseUp (e); });
}

// Returning false passes every key on, so the button itself never reacts to keys.
bool BarButton::keyPressed (const juce::KeyPress&)
{
    return false;
}

void BarButton::handleCommandMessage (int commandId)
{
    // triggerClick() arrives here: an accessibility client pressing the button.
    runAsUserAction (*this, [this, commandId] { juce::Button::handleCommandMessage (commandId); });
}

void BarButton::timerCallback()
{
    // Example: 125 ms into a fade from 0 to 1 gives t = 0.5 and hoverValue = 0.5. Anything past
    // 250 ms is clamped to t = 1.
    const auto elapsed = static_cast<float> (TovUI::elapsedMs (TovUI::nowMs(), hoverStartTimeMs));
    const auto t = juce::jlimit (0.0f, 1.0f, elapsed / hoverFadeMs);
    hoverValue = hoverStart + (hoverTarget - hoverStart) * t;

    // The timer stops only at t = 1, so the last frame lands exactly on the target.
    if (t >= 1.0f)
        stopTimer();

    repaint();
}

juce::Path BarButton::makeBarShape (juce::Rectangle<float> area, float radiusReduction) const
{
    juce::Path shape;
    const auto [topLeft, topRight, bottomRight, bottomLeft] = cornerRadii;

    if (topLeft <= 0.0f && topRight <= 0.0f && bottomRight <= 0.0f && bottomLeft <= 0.0f)
    {
        shape.addRectangle (area);
        return shape;
    }

    // The outline passes a reduced radius so that it follows the inner edge of the fill.
    // addRoundedRectangle takes a single radius, so the largest reduced radius is used, and each
    // corner flag rounds only the corners whose own reduced radius stays above 0. Example: radii
    // 4, 4, 0, 0 with a reduction of 0.5 give radius 3.5 on the two top corners, and the bottom
    // corners stay square.
    const auto reduced = [radiusReduction] (float r) { return juce::jmax (0.0f, r - radiusReduction); };
    const auto corner = reduced (juce::jmax (topLeft, topRight, juce::jmax (bottomRight, bottomLeft)));

    shape.addRoundedRectangle (area.getX(), area.getY(), area.getWidth(), area.getHeight(), corner, corner,
                               reduced (topLeft) > 0.0f, reduced (topRight) > 0.0f,
                               reduced (bottomLeft) > 0.0f, reduced (bottomRight) > 0.0f);
    return shape;
}

void BarButton::fillBar (juce::Graphics& g) const
{
    const auto [topLeft, topRight, bottomRight, bottomLeft] = cornerRadii;

    // A path's far edges come out faintly translucent; a square bar (the
    // preset bar between "<" and ">") must meet its neighbours without a seam.
    if (topLeft <= 0.0f && topRight <= 0.0f && bottomRight <= 0.0f && bottomLeft <= 0.0f)
        g.fillRect (getLocalBounds());
    else
        g.fillPath (makeBarShape (getLocalBounds().toFloat(), 0.0f));
}

void BarButton::paintButton (juce::Graphics& g, bool, bool)
{
    // A disabled button skips the hover, role colours and outline entirely.
    if (! isEnabled())
    {
        paintDisabled (g);
        return;
    }

    const bool toggledOn = getToggleState();
    juce::Colour fill;
    juce::Colour textColour;

    if (roleColours)
    {
        // The role comes from the "role" property, and modeIndex defaults to -1 when that property
        // is unset.
        const auto set = getBarButtonRoleColours (getProperties()["role"].toString(),
                                                  getProperties().getWithDefault ("modeIndex", -1),
                                                  toggledOn, highlighted);
        fill = set.fill;

        // The blend moves towards pink when pinkHover is set, or else towards the role's own hover
        // colour, weighted by hoverValue.
        if (hoverValue > visibleHover)
            fill = fill.interpolatedWith (pinkHover ? UiPalette::pink : set.hoverTarget, hoverValue);

        textColour = whiteText ? juce::Colours::white : set.text;
    }
    else
    {
        // With animatedFill set, the fill moves from barGrey at hoverValue 0 to idleGrey at 1.
        // Without it, the fill stays idleGrey.
        fill = animatedFill ? juce::Colour (UiPalette::barGrey).interpolatedWith (UiPalette::idleGrey, hoverValue)
                            : UiPalette::idleGrey;
        textColour = (whiteText || toggledOn || highlighted) ? UiPalette::offWhite : UiPalette::textDark;
    }

    const auto bounds = getLocalBounds().toFloat();
    g.setColour (fill);
    fillBar (g);

    paintText (g, textColour);

    // The outline is drawn only on plain bars, and its alpha follows hoverValue. It is inset by
    // half a pixel so that the 1-pixel stroke stays inside the bounds.
    if (hoverValue > visibleHover && hoverOutline && ! roleColours && ! animatedFill)
    {
        const auto outline = makeBarShape (bounds.reduced (0.5f), 0.5f);
        g.setColour (juce::Colours::white.withAlpha (hoverValue));
        g.strokePath (outline, juce::PathStrokeType (1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}

void BarButton::paintDisabled (juce::Graphics& g)
{
    const bool stateMenuRow = getProperties()["tovStateMenuButton"];
    // Rows flagged tovStateMenuButton keep an opaque grey bar. Other disabled buttons get a dark
    // fill at alpha 140 of 255.
    g.setColour (stateMenuRow ? UiPalette::barGrey : juce::Colour (UiPalette::controlDark).withAlpha (static_cast<juce::uint8> (140)));
    fillBar (g);

    auto inset = textInset;
    const bool presetDisplay = getProperties()["isPresetDisplay"];

    // A long preset name would otherwise touch the bar's rounded ends.
    if (presetDisplay && inset < 8 && font.getStringWidthFloat (getButtonText()) > static_cast<float> (getWidth()))
        inset = 8;

    g.setColour (stateMenuRow ? UiPalette::textDark : UiPalette::midGrey);
    g.setFont (font);
    // The width is clamped at 0, so a button narrower than twice the inset gets no text width at
    // all rather than a negative one.
    g.drawText (getButtonText(), inset, 0, juce::jmax (0, getWidth() - 2 * inset), getHeight(), justification, true);
}

void BarButton::paintText (juce::Graphics& g, juce::Colour textColour)
{
    // The same clamp keeps a very narrow button from producing a negative text area.
    const int availableWidth = juce::jmax (0, getWidth() - 2 * textInset);
    const juce::Rectangle<int> area (textInset, 0, availableWidth, getHeight());

    g.setColour (textColour);
    g.setFont (font);

    if (getProperties()["isPresetDisplay"])
    {
        // The presetName property takes precedence over the button text. An empty name falls back
        // to the trimmed button text.
        auto name = getProperties()["presetName"].toString();

        if (name.isEmpty())
            name = getButtonText().trim();

        // Already fitted: the framework's own ellipsis would cut the padding.
        g.drawText (makePresetDisplayText (name, availableWidth, makeFontWidthMeasure (font)),
                    area, juce::Justification::centred, false);
        return;
    }

    // Other buttons let the framework add an ellipsis when the text does not fit.
    g.drawText (getButtonText(), area, justification, true);
}
