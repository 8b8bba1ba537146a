/*
 * Wraps one dialog content in a fading host and maps keys to results: Escape cancels, and Return
 * confirms when the content accepts it or when Ctrl or Command is held. Results go through
 * deliver, which runs a copy of the callback because the callback may delete the host. The base
 * class owns the content; dialogContent is a typed view of the same object.
 */
#include "ui/dialog/EmbeddedDialogHost.h"

#include "ui/dialog/TovModalContent.h"

namespace TovDialog
{
namespace
{
std::unique_ptr<juce::Component> asComponent (std::unique_ptr<TovModalContent> content)
{
    return std::unique_ptr<juce::Component> (content.release());
}
} // namespace

EmbeddedDialogHost::EmbeddedDialogHost (std::unique_ptr<TovModalContent> contentToOwn,
                                        std::function<void (DialogResult)> onResult)
    : ModalTransitionHost (asComponent (std::move (contentToOwn))),
      dialogContent (dynamic_cast<TovModalContent*> (getContent())),
      resultCallback (std::move (onResult))
{
    // Clicks reach the dialog's controls and nothing under the dialog.
    setInterceptsMouseClicks (true, true);

    if (auto* c = getContent())
        addAndMakeVisible (*c);
}

EmbeddedDialogHost::~EmbeddedDialogHost()
{
    // The callback is dropped without being called, before the base class deletes the content.
    resultCallback = nullptr;
}

void EmbeddedDialogHost::setOnResult (std::function<void (DialogResult)> callback)
{
    resultCallback = std::move (callback);
}

void EmbeddedDialogHost::deliver (DialogResult result)
{
    // The callback may delete this host: run a copy, and touch nothing after.
    if (const auto callback = resultCallback)
        callback (result);
}

bool EmbeddedDialogHost::keyPressed (const juce::KeyPress& key)
{
    // While fading out every key is swallowed, so a second Escape or Return cannot deliver another
    // result.
    if (isClosing())
        return true;

    if (key.isKeyCode (juce::KeyPress::escapeKey))
    {
        deliver (dialogCancelled);
        return true;
    }

    if (key.isKeyCode (juce::KeyPress::returnKey) && dialogContent != nullptr)
    {
        const auto mods = key.getModifiers();

        // Without acceptsReturn, a plain Return falls through unhandled so that the content or a
        // parent can take it.
        if (dialogContent->acceptsReturn() || mods.isCtrlDown() || mods.isCommandDown())
        {
            deliver (dialogConfirmed);
            return true;
        }
    }

    return false;
}

void EmbeddedDialogHost::resized()
{
    auto* c = getContent();

    if (c == nullptr)
        return;

    auto w = c->getWidth();
    auto h = c->getHeight();

    // Example: a content with no size inside a 1000x800 host is set to 640x384 at (180, 208).
    if (w <= 0)
        w = fallbackContentWidth;

    if (h <= 0)
        h = fallbackContentHeight;

    c->setBounds ((getWidth() - w) / 2, (getHeight() - h) / 2, w, h);
}
} // namespace TovDialog
