#pragma once

#include "ui/dialog/ModalMessageLabel.h"
#include "ui/dialog/TovModalContent.h"
#include "ui/widgets/BarButton.h"

namespace TovDialog
{
/** A question or a message: title, wrapped message, a confirm button and
    an optional cancel button. 480 wide; as high as the message needs, from
    180 to 360 (a longer message scrolls). */
class ConfirmContent : public TovModalContent
{
public:
    /** An empty confirm text reads "OK"; an empty cancel text leaves a single button. */
    ConfirmContent (const juce::String& title, const juce::String& message,
                    const juce::String& confirmText, const juce::String& cancelText);

    void resized() override;

    BarButton& getConfirmButton() noexcept                      { return confirmButton; }
    BarButton& getCancelButton() noexcept                       { return cancelButton; }
    const juce::Label& getTitleLabel() const noexcept           { return titleLabel; }
    const Tovrin::ui::ModalMessageLabel& getMessage() const noexcept { return message; }

    static constexpr int contentWidth = 480;
    static constexpr int minContentHeight = 180;
    static constexpr int maxContentHeight = 360;

private:
    juce::Label headerLabel;
    juce::Label titleLabel;
    Tovrin::ui::ModalMessageLabel message;
    BarButton confirmButton;
    BarButton cancelButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConfirmContent)
};
} // namespace TovDialog
