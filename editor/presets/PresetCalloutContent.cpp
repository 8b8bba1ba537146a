/*
 * Supplies the body of the preset call-out: a HoverListBox, for which this object is the model,
 * showing folder headers, presets and the fixed rows over a rounded panel, with a notice above the
 * list while the factory presets report a problem. It keeps every row and the subset that is
 * visible now. Folding a header updates the expansion map, rebuilds the visible rows, resizes this
 * content and its CallOutBox, and scrolls back to that header. Clicking a preset or an action row
 * runs the matching callback and then onClose, which may delete this object. For that reason
 * callbacks are called through copies and later steps go through a SafePointer.
 */
#include "editor/presets/PresetCalloutContent.h"

#include "core/PresetLibrary.h"
#include "ui/lookandfeel/EmbeddedTypefaces.h"
#include "ui/lookandfeel/UiPalette.h"
#include "ui/panels/PanelStyle.h"
#include "ui/panels/SoftPanel.h"

#include <optional>
#include <utility>

namespace TovDialog
{
namespace
{
constexpr int maxRows = kiro::presetBrowserMaxVisibleRows;
constexpr int inset = 4;
constexpr float pillCornerRadius = 12.0f;
// Hovered preset and action rows that are neither current nor selected are filled with this
// colour.
juce::Colour hoverColour()
{
    return juce::Colour (UiPalette::hoverGrey).withAlpha ((juce::uint8) 0xd9);
}

const char* const noticeText = "Some factory presets couldn't be updated. If this continues, contact support.";
} // namespace

// After the rows are moved in, allRows copies visibleRows, so both start as the full list until
// rebuildVisibleRows narrows visibleRows.
PresetCalloutContent::PresetCalloutContent (std::vector<Row> rows, std::function<void (const juce::String&)> onSelectToUse,
                                            std::function<void()> onSaveToUse, std::function<void()> onDeleteToUse,
                                            bool canDeleteCurrentPreset, kiro::PresetFolderExpansion* expandedFoldersToUse,
                                            std::function<void()> onCloseToUse)
    : visibleRows (std::move (rows)),
      allRows (visibleRows),
      expandedFolders (expandedFoldersToUse),
      onClose (std::move (onCloseToUse)),
      onSelect (std::move (onSelectToUse)),
      onSave (std::move (onSaveToUse)),
      onDelete (std::move (onDeleteToUse)),
      canDelete (canDeleteCurrentPreset)
{
    // The notice is added hidden; resized shows it when it is needed.
    addChildComponent (notice);
    setOpaque (false);
    addAndMakeVisible (list);
    list.setModel (this);

    list.setRowHeight (rowHeight);
    // One scroll step is 20 px across and one row down.
    if (auto* viewport = list.getViewport())
        viewport->setSingleStepSizes (20, rowHeight);
    list.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    list.setColour (juce::ListBox::outlineColourId, juce::Colours::transparentBlack);
    list.getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, juce::Colours::white.withAlpha ((juce::uint8) 0x80));
    list.getVerticalScrollBar().setColour (juce::ScrollBar::trackColourId, juce::Colour (0xff383838));

    // New folders enter the map as expanded before the first filtering, so a map shared across
    // openings gathers folders and keeps earlier folds.
    kiro::rememberPresetFolders (allRows, expansion());
    rebuildVisibleRows();

    // The list has no size yet at this point, so the flag makes the first resized select the
    // current row again and scroll to it.
    if (const auto current = firstCurrentPresetRow(); current >= 0)
    {
        list.selectRow (current, true, true);
        selectCurrentOnLayout = true;
    }

    setWantsKeyboardFocus (true);
}

PresetCalloutContent::~PresetCalloutContent()
{
    // The model is detached before the list member is destroyed, so that the list makes no further
    // calls into this object.
    list.setModel (nullptr);
}

kiro::PresetFolderExpansion& PresetCalloutContent::expansion() noexcept
{
    // The caller's map is used when one is given, so that folds outlive this content; otherwise
    // the object's own map is used, which lasts only as long as the object.
    return expandedFolders != nullptr ? *expandedFolders : ownExpandedFolders;
}

const kiro::PresetFolderExpansion& PresetCalloutContent::expansion() const noexcept
{
    return expandedFolders != nullptr ? *expandedFolders : ownExpandedFolders;
}

int PresetCalloutContent::firstCurrentPresetRow() const
{
    // The index is among the visible rows, so a current preset inside a folded folder is not found
    // and the result is -1.
    for (size_t i = 0; i < visibleRows.size(); ++i)
        if (visibleRows[i].kind == RowKind::preset && visibleRows[i].isCurrent)
            return (int) i;
    return -1;
}

//==============================================================================
bool PresetCalloutContent::isFolderExpanded (const Row& row) const
{
    return kiro::isPresetFolderExpanded (expansion(), row);
}

void PresetCalloutContent::toggleFolder (const Row& row)
{
    // rebuildVisibleRows reads these two values and resets them.
    toggledFolder = kiro::presetFolderName (row);
    scrollToToggledFolder = true;
    // This reads the state before flipping it; because a missing entry counts as expanded, the
    // first toggle folds the folder.
    expansion()[toggledFolder] = ! isFolderExpanded (row);
    rebuildVisibleRows();
}

void PresetCalloutContent::rebuildVisibleRows()
{
    auto* viewport = list.getViewport();
    // The position is saved before updateContent and fitHeightToRows can change it.
    const auto viewPosition = viewport != nullptr ? viewport->getViewPosition() : juce::Point<int>();
    // std::exchange clears the values as it reads them, so a later rebuild that does not follow a
    // toggle does not scroll back to this folder.
    const auto folder = std::exchange (toggledFolder, {});
    const auto afterToggle = std::exchange (scrollToToggledFolder, false);

    visibleRows = kiro::visiblePresetBrowserRows (allRows, expansion());

    list.updateContent();
    fitHeightToRows();

    if (afterToggle)
    {
        auto headerIndex = -1;
        for (size_t i = 0; i < visibleRows.size(); ++i)
        {
            if (visibleRows[i].kind == RowKind::folderHeader && kiro::presetFolderName (visibleRows[i]) == folder)
            {
                headerIndex = (int) i;
                break;
            }
        }

        if (viewport != nullptr)
        {
            // After a toggle, the horizontal position is restored and the toggled header is
            // scrolled to the top: a header at visible index 5 goes to y = 5 × rowHeight.
            viewport->setViewPosition (viewPosition.x, viewport->getViewPositionY());
            if (headerIndex >= 0)
                viewport->setViewPosition (viewPosition.x, juce::jmax (0, headerIndex) * rowHeight);
        }
        else if (headerIndex >= 0)
            list.scrollToEnsureRowIsOnscreen (headerIndex);

        // All rows are deselected so that the clicked header does not stay selected.
        list.deselectAllRows();
    }
    else
    {
        // Other rebuilds keep the earlier scroll position and then bring the current preset, if
        // one is visible, near the top.
        if (viewport != nullptr)
            viewport->setViewPosition (viewPosition);

        if (const auto current = firstCurrentPresetRow(); current >= 0)
        {
            list.selectRow (current, true, true);
            scrollRowNearTop (current);
        }
        else
            list.deselectAllRows();
    }

    repaint();
}

void PresetCalloutContent::scrollRowNearTop (int rowIndex)
{
    if (auto* viewport = list.getViewport())
        viewport->setViewPosition (viewport->getViewPositionX(), rowIndex >= 2 ? (rowIndex - 1) * rowHeight : 0);
    else
        list.scrollToEnsureRowIsOnscreen (rowIndex);
}

void PresetCalloutContent::setAnchor (juce::Point<int> position, int width)
{
    anchorPosition = position;
    anchorWidth = juce::jmax (width, 1);
    // While anchored, fitHeightToRows reuses this position and width instead of reading the
    // current ones.
    anchored = true;
}

void PresetCalloutContent::fitHeightToRows()
{
    const auto h = kiro::presetBrowserFittedHeight ((int) visibleRows.size());
    // An unchanged height returns early, so nothing is moved.
    if (h == getHeight())
        return;

    // This is null when the content is not inside a call-out; in that case only the content itself
    // is resized.
    auto* callout = findParentComponentOfClass<juce::CallOutBox>();
    const auto width = anchored ? anchorWidth : getWidth();
    const auto keep = anchored ? anchorPosition : (callout != nullptr ? callout->getPosition() : getPosition());

    setBounds (getX(), getY(), width, h);

    if (callout == nullptr)
        return;

    // The call-out takes the same width and height as the content and is then moved back to the
    // kept top-left corner.
    callout->setBounds (callout->getX(), callout->getY(), width, h);
    callout->setTopLeftPosition (keep);

    // The call-out places itself around its target again once it is resized.
    juce::Component::SafePointer<juce::CallOutBox> weakCallout (callout);
    // A 1 ms timer applies the kept position once more after the call-out has re-placed itself;
    // the SafePointer skips this if the call-out is already gone.
    juce::Timer::callAfterDelay (1, [weakCallout, keep]
    {
        if (auto* shown = weakCallout.getComponent())
            shown->setTopLeftPosition (keep);
    });
}

void PresetCalloutContent::dismiss (juce::Component::SafePointer<PresetCalloutContent> weakContent)
{
    // A null pointer here means an earlier callback has already deleted the content.
    auto* content = weakContent.getComponent();
    if (content == nullptr)
        return;

    // onClose may delete the content: call a copy.
    if (const auto close = content->onClose; close != nullptr)
        close();
}

//==============================================================================
void PresetCalloutContent::paint (juce::Graphics& g)
{
    // The list's background is transparent, so this panel shows behind the rows.
    auto style = makeTintedPanelStyle (UiPalette::idleGrey);
    style.cornerRadius = 12.0f;
    drawPanel (g, getLocalBounds().toFloat(), style);
}

void PresetCalloutContent::resized()
{
    // The 4 px inset applies on each side; sizes are clamped at 0 so that a tiny component never
    // gets negative bounds.
    const auto w = juce::jmax (getWidth() - 2 * inset, 0);
    const auto h = juce::jmax (getHeight() - 2 * inset, 0);

    // The flag is read with load() on every layout, so the notice appears or disappears at the
    // next resize.
    if (PresetLibrary::factoryPresetsProblem.load())
    {
        notice.setVisible (true);
        notice.setFont (getMontserratFont (14.0f));
        notice.setColour (juce::Label::textColourId, juce::Colours::white);
        notice.setText (noticeText, juce::dontSendNotification);
        // The notice takes the height its text needs at width w, but no more than half of the
        // inner height: an inner height of 200 allows at most 100.
        const auto noticeHeight = juce::jmin (notice.getHeightForWidth (w), h / 2, h);
        notice.setBounds (inset, inset, w, noticeHeight);
        list.setBounds (inset, noticeHeight + inset, w, h - noticeHeight);
    }
    else
    {
        notice.setVisible (false);
        list.setBounds (inset, inset, w, h);
    }

    // std::exchange makes this run only once, at the first layout after construction.
    if (std::exchange (selectCurrentOnLayout, false))
    {
        if (const auto current = firstCurrentPresetRow(); current >= 0)
        {
            list.selectRow (current, true, true);
            scrollRowNearTop (current);
        }
    }
}

//==============================================================================
int PresetCalloutContent::getNumRows()
{
    return (int) visibleRows.size();
}

void PresetCalloutContent::paintListBoxItem (int rowNumber, juce::Graphics& g, int width, int height, bool rowIsSelected)
{
    // Row numbers outside the visible rows draw nothing.
    if (rowNumber < 0 || rowNumber >= (int) visibleRows.size())
        return;

    const auto& row = visibleRows[(size_t) rowNumber];
    const auto textWidth = juce::jmax (width - 20, 0);
    const auto hovered = rowNumber == list.getHoveredRow();

    // A current preset is always filled dark, whether or not it is selected. Save is filled dark
    // when selected. Delete is filled dark only when it is selected and deletion is allowed.
    // Headers and separators never get a fill.
    std::optional<juce::Colour> pill;
    switch (row.kind)
    {
        case RowKind::preset:
            if (row.isCurrent)
                pill = UiPalette::controlDark;
            else if (hovered)
                pill = hoverColour();
            break;
        case RowKind::savePreset:
            if (rowIsSelected)
                pill = UiPalette::controlDark;
            else if (hovered)
                pill = hoverColour();
            break;
        case RowKind::deleteCurrentPreset:
            if (rowIsSelected && canDelete)
                pill = UiPalette::controlDark;
            else if (hovered)
                pill = hoverColour();
            break;
        case RowKind::folderHeader:
        case RowKind::separator:
            break;
    }

    if (pill.has_value())
    {
        g.setColour (*pill);
        // The fill is inset 4 px from the sides and 2 px from the top and bottom of the row.
        g.fillRoundedRectangle (juce::Rectangle<int> (4, 2, juce::jmax (width - 8, 0), juce::jmax (height - 4, 0)).toFloat(),
                                pillCornerRadius);
    }

    const auto drawLeft = [&g, height] (const juce::String& text, int x, int w)
    {
        g.drawText (text, juce::Rectangle<int> (x, 0, w, height), juce::Justification::centredLeft, true);
    };

    switch (row.kind)
    {
        case RowKind::folderHeader:
        {
            g.setFont (getMontserratBoldFont (18.0f));
            g.setColour (juce::Colours::white);
            // The header text leaves up to 26 px on the right for the folder glyph, which is drawn
            // brighter (0.9) when the folder is expanded and dimmer (0.45) when it is folded.
            drawLeft (row.label, 10, textWidth - juce::jmin (textWidth, 26));
            drawFolderGlyph (g, juce::Rectangle<int> (textWidth - 10, 6, 20, juce::jmax (height - 12, 0)).toFloat(),
                             isFolderExpanded (row) ? 0.9f : 0.45f);
            break;
        }
        case RowKind::preset:
        {
            g.setFont (getMontserratFont (17.0f));
            g.setColour (juce::Colours::white);
            // The check-mark column is at most 16 px wide; a current preset's name starts after
            // it, while other names get leading spaces instead.
            const auto markWidth = juce::jmin (16, textWidth);
            if (row.isCurrent)
            {
                drawCheckMark (g, juce::Rectangle<int> (12, 6, juce::jmax (markWidth - 4, 0), juce::jmax (height - 12, 0)).toFloat());
                drawLeft ("  " + row.label, markWidth + 10, textWidth - markWidth);
            }
            else
                drawLeft ("       " + row.label, 10, textWidth);
            break;
        }
        case RowKind::separator:
            g.setColour (juce::Colours::black);
            // The separator is a 1 px line across the middle of the row, 8 px in from each side.
            g.drawLine (8.0f, (float) (height / 2), (float) (width - 8), (float) (height / 2), 1.0f);
            break;
        case RowKind::savePreset:
            g.setFont (getMontserratFont (17.0f));
            g.setColour (juce::Colours::white);
            drawLeft ("Save Preset", 10, textWidth);
            break;
        case RowKind::deleteCurrentPreset:
            g.setFont (getMontserratFont (17.0f));
            // When deletion is not allowed the text is drawn in the dark control colour, and a
            // click on it only closes the call-out.
            g.setColour (canDelete ? juce::Colours::white : UiPalette::controlDark);
            drawLeft ("Delete Current Preset", 10, textWidth);
            break;
    }
}

void PresetCalloutContent::listBoxItemClicked (int rowNumber, const juce::MouseEvent&)
{
    if (rowNumber < 0 || rowNumber >= (int) visibleRows.size())
        return;

    // The row is copied rather than referenced, because the callbacks below may rebuild
    // visibleRows or delete this object.
    const auto row = visibleRows[(size_t) rowNumber];
    const juce::Component::SafePointer<PresetCalloutContent> weakThis (this);

    switch (row.kind)
    {
        case RowKind::folderHeader:
            // toggleFolder rebuilds and refits the rows while the call-out stays open.
            toggleFolder (row);
            list.deselectAllRows();
            break;
        case RowKind::separator:
            list.deselectAllRows();
            break;
        case RowKind::preset:
        {
            list.selectRow (rowNumber, true, true);
            // Each callback is copied before it is called, because a callback that deletes this
            // object would also destroy the member it is running from.
            const auto select = onSelect;
            if (select != nullptr)
                select (row.key);
            dismiss (weakThis);
            break;
        }
        case RowKind::savePreset:
        {
            const auto save = onSave;
            if (save != nullptr)
                save();
            dismiss (weakThis);
            break;
        }
        case RowKind::deleteCurrentPreset:
        {
            const auto remove = onDelete;
            // When deletion is not allowed the callback is skipped, but the call-out still closes.
            if (canDelete && remove != nullptr)
                remove();
            dismiss (weakThis);
            break;
        }
    }
}

//==============================================================================
void drawCheckMark (juce::Graphics& g, juce::Rectangle<float> r)
{
    juce::Path tick;
    // The tick is drawn in fractions of the rectangle: it starts at the left-middle, goes down to
    // near the bottom, then up to the top-right.
    tick.startNewSubPath (r.getX() + 0.15f * r.getWidth(), r.getY() + 0.55f * r.getHeight());
    tick.lineTo (r.getX() + 0.40f * r.getWidth(), r.getY() + 0.80f * r.getHeight());
    tick.lineTo (r.getX() + 0.85f * r.getWidth(), r.getY() + 0.20f * r.getHeight());

    g.setColour (juce::Colours::white);
    g.strokePath (tick, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void drawFolderGlyph (juce::Graphics& g, juce::Rectangle<float> r, float alpha)
{
    // The glyph is a square with the shorter side's length, centred in r; nothing is drawn when r
    // is empty or the clip region is empty.
    const auto s = juce::jmin (r.getWidth(), r.getHeight());
    if (s <= 0.0f || g.isClipEmpty())
        return;

    const auto left = r.getX() + (r.getWidth() - s) / 2.0f;
    const auto top = r.getY() + (r.getHeight() - s) / 2.0f;
    // The corner radius is 18% of the side, capped at 3 px: a 20 px side gives 3 px and a 10 px
    // side gives 1.8 px.
    const auto c = juce::jmin (0.18f * s, 3.0f);
    // The tab rises from 0.33 to 0.18 of the side, with sloped ends between 0.1 and 0.75 across;
    // the body below it has rounded corners.
    const auto tabBottom = top + 0.33f * s;

    juce::Path outline;
    outline.startNewSubPath (left + c, tabBottom);
    outline.lineTo (left + 0.1f * s, tabBottom);
    outline.lineTo (left + 0.2f * s, top + 0.18f * s);
    outline.lineTo (left + 0.65f * s, top + 0.18f * s);
    outline.lineTo (left + 0.75f * s, tabBottom);
    outline.lineTo (left + s - c, tabBottom);
    outline.quadraticTo (left + s, tabBottom, left + s, tabBottom + c);
    outline.lineTo (left + s, top + s - c);
    outline.quadraticTo (left + s, top + s, left + s - c, top + s);
    outline.lineTo (left + c, top + s);
    outline.quadraticTo (left, top + s, left, top + s - c);
    outline.lineTo (left, tabBottom + c);
    outline.quadraticTo (left, tabBottom, left + c, tabBottom);
    outline.closeSubPath();

    // alpha is clamped to 0..1 and then scaled to a byte: 0.45 gives 115 and 0.9 gives 230.
    const auto alphaByte = (juce::uint8) juce::roundToInt (juce::jlimit (0.0f, 1.0f, alpha) * 255.0f);
    g.setColour (juce::Colours::white.withAlpha (alphaByte));
    g.strokePath (outline, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace TovDialog
