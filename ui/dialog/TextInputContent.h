#pragma once

#include "ui/dialog/ModalMessageLabel.h"
#include "ui/dialog/TovDialogTextEditor.h"
#include "ui/dialog/TovModalContent.h"
#include "ui/widgets/BarButton.h"

#include <functional>

namespace TovDialog
{
/** A dialog that asks for one line of text: title, message, the text field,
    a confirm button and CANCEL. Subclasses give the layout and the confirm
    text. Return in the field runs onSubmit and never reaches the dialog. */
class TextInputContent : public TovModalContent
{
public:
    TextInputContent (const juce::String& title, const juce::String& message, const juce::String& initialText);

    /** Run when Return is pressed in the text field (normally: close with 1). */
    std::function<void()> onSubmit;

    bool acceptsReturn() const override  { return true; }

    TovDialogTextEditor& getTextField() noexcept                     { return textField; }
    BarButton& getConfirmButton() noexcept                            { return confirmButton; }
    BarButton& getCancelButton() noexcept                             { return cancelButton; }
    const juce::Label& getTitleLabel() const noexcept                 { return titleLabel; }
    const Tovrin::ui::ModalMessageLabel& getMessage() const noexcept  { return message; }

protected:
    juce::Label headerLabel;
    juce::Label titleLabel;
    Tovrin::ui::ModalMessageLabel message;
    TovDialogTextEditor textField;
    BarButton confirmButton;
    BarButton cancelButton;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextInputContent)
};
} // namespace TovDialog
