#pragma once

#include "editor/presets/HoverListBox.h"
#include "editor/presets/PresetBrowserRows.h"
#include "ui/dialog/ModalMessageLabel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace TovDialog
{
/** The preset browser: the presets grouped under foldable folder headers,
    then "Save Preset" and "Delete Current Preset", on a soft grey panel.
    Shown in a call-out whose top-left corner stays put while folding makes
    it shorter or longer. A notice on top tells when the factory presets
    could not be brought up to date. */
class PresetCalloutContent : public juce::Component,
                             public juce::ListBoxModel
{
public:
    using RowKind = kiro::PresetRowKind;
    using Row = kiro::PresetBrowserRow;

    /** expandedFolders (may be null) is the owner's folding state, which
        outlives the browser; new folders are added to it expanded. */
    PresetCalloutContent (std::vector<Row> rows, std::function<void (const juce::String&)> onSelect,
                          std::function<void()> onSave, std::function<void()> onDelete, bool canDelete,
                          kiro::PresetFolderExpansion* expandedFolders, std::function<void()> onClose);
    ~PresetCalloutContent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    int getNumRows() override;
    void paintListBoxItem (int rowNumber, juce::Graphics& g, int width, int height, bool rowIsSelected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent& e) override;

    bool isFolderExpanded (const Row& row) const;
    void toggleFolder (const Row& row);
    void rebuildVisibleRows();
    void scrollRowNearTop (int rowIndex);
    void fitHeightToRows();

    /** Pins the call-out's top-left corner and width for later height changes. */
    void setAnchor (juce::Point<int> position, int width);

    /** Asks the owner to close the browser, unless the content is gone. */
    static void dismiss (juce::Component::SafePointer<PresetCalloutContent> weakContent);

    const std::vector<Row>& getVisibleRows() const noexcept                  { return visibleRows; }
    HoverListBox& getList() noexcept                                         { return list; }
    const Tovrin::ui::ModalMessageLabel& getNotice() const noexcept          { return notice; }
    bool canDeleteCurrent() const noexcept                                   { return canDelete; }

    static constexpr int rowHeight = kiro::presetBrowserRowHeight;

private:
    kiro::PresetFolderExpansion& expansion() noexcept;
    const kiro::PresetFolderExpansion& expansion() const noexcept;
    int firstCurrentPresetRow() const;

    Tovrin::ui::ModalMessageLabel notice;
    std::vector<Row> visibleRows;
    std::vector<Row> allRows;
    kiro::PresetFolderExpansion* expandedFolders = nullptr;
    kiro::PresetFolderExpansion ownExpandedFolders;
    juce::String toggledFolder;
    bool scrollToToggledFolder = false;
    juce::Point<int> anchorPosition;
    int anchorWidth = 1;
    bool anchored = false;
    std::function<void()> onClose;
    std::function<void (const juce::String&)> onSelect;
    std::function<void()> onSave;
    std::function<void()> onDelete;
    bool canDelete = false;
    bool selectCurrentOnLayout = false;
    HoverListBox list { "PresetList", this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetCalloutContent)
};

/** A tick from the lower left through the bottom to the upper right, in r. */
void drawCheckMark (juce::Graphics& g, juce::Rectangle<float> r);

/** An outlined folder with a tab, in the largest square centred in r. */
void drawFolderGlyph (juce::Graphics& g, juce::Rectangle<float> r, float alpha);
} // namespace TovDialog
