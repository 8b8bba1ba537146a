#pragma once

#include "ui/dialog/TextInputContent.h"

namespace TovDialog
{
/** The name dialog of the save flow: 640 by 224, buttons SAVE and CANCEL. */
class PresetNameContent : public TextInputContent
{
public:
    PresetNameContent (const juce::String& title, const juce::String& message, const juce::String& initialText);

    void resized() override;

    static constexpr int contentWidth = 640;
    static constexpr int contentHeight = 224;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetNameContent)
};
} // namespace TovDialog
