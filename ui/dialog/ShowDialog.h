#pragma once

#include "ui/dialog/DialogHostStack.h"
#include "ui/dialog/DialogResult.h"
#include "ui/dialog/EmbeddedDialogHost.h"
#include "ui/dialog/TovModalContent.h"

#include <atomic>
#include <functional>
#include <memory>
#include <type_traits>

namespace TovDialog
{
/** Shows a dialog inside the editor (no native window, no modal loop) and
    returns at once.

    - make builds the content; an empty make, or a null content, shows nothing
      and calls nothing.
    - setup (may be empty) receives the content, its host and the dialog's
      close function: wire the buttons to it there, install the content's
      look-and-feel on the host, focus a text field.
    - onResult (may be empty) is called with the content and the result, once,
      by whichever close comes first (button, Escape, Return, the field's
      submit), at once, while the dialog fades out; the content still exists
      then. Later closes do nothing.

    The editor must be a DialogHostStack; for anything else, or null, nothing
    is shown. When the editor goes away with the dialog, nothing is called.
    The content type is named at the call: showDialog<ConfirmContent> (...). */
template <typename Content>
void showDialog (juce::Component* editor,
                 const std::function<std::unique_ptr<Content>()>& make,
                 std::function<void (Content*, juce::Component*, CloseFunction)> setup,
                 std::function<void (Content*, DialogResult)> onResult)
{
    static_assert (std::is_base_of_v<TovModalContent, Content>, "a dialog shows a TovModalContent");

    auto* stack = dynamic_cast<DialogHostStack*> (editor);

    if (stack == nullptr || ! make)
        return;

    auto content = make();

    if (content == nullptr)
        return;

    auto* contentPtr = content.get();
    auto host = std::make_unique<EmbeddedDialogHost> (std::move (content), nullptr);
    auto* hostPtr = host.get();

    const juce::Component::SafePointer<juce::Component> weakEditor (editor);
    const juce::Component::SafePointer<Content> weakContent (contentPtr);
    const juce::Component::SafePointer<EmbeddedDialogHost> weakHost (hostPtr);
    const auto once = std::make_shared<std::atomic<bool>> (false);

    CloseFunction close = [weakEditor, weakContent, weakHost, once, onResult = std::move (onResult)] (DialogResult result)
    {
        if (once->exchange (true))
            return;

        // A close can come from a field losing focus while the host is being
        // destroyed: only what still casts to its own type is used.
        auto* liveHost = weakHost.getComponent();
        if (liveHost == nullptr || weakEditor.getComponent() == nullptr)
            return;

        liveHost->fadeOut ([weakEditor, weakHost]
        {
            auto* owner = dynamic_cast<DialogHostStack*> (weakEditor.getComponent());
            if (auto* fading = weakHost.getComponent(); owner != nullptr && fading != nullptr)
                owner->removeDialogHost (fading);
        });

        // onResult may delete the editor and with it this function object:
        // run a copy, and touch nothing afterwards.
        if (auto* liveContent = weakContent.getComponent(); onResult && liveContent != nullptr)
        {
            const auto callback = onResult;
            callback (liveContent, result);
        }
    };

    hostPtr->setOnResult (close);
    stack->pushDialogHost (std::move (host));

    if (weakHost == nullptr)
        return;

    hostPtr->fadeIn();

    if (setup)
        setup (contentPtr, hostPtr, close);
}
} // namespace TovDialog
