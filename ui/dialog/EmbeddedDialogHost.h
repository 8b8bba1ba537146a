#pragma once

#include "ui/dialog/DialogResult.h"
#include "ui/dialog/ModalTransitionHost.h"

namespace TovDialog
{
class TovModalContent;

/** The host of one dialog: centres the content, turns Escape and Return into
    result codes and keeps every click inside the dialog. A click on the
    backdrop does nothing. Deleting the host drops its result callback
    without calling it. */
class EmbeddedDialogHost : public Tovrin::ui::ModalTransitionHost
{
public:
    EmbeddedDialogHost (std::unique_ptr<TovModalContent> contentToOwn, std::function<void (DialogResult)> onResult);
    ~EmbeddedDialogHost() override;

    /** Replaces the result callback; an empty one clears it. */
    void setOnResult (std::function<void (DialogResult)> callback);

    TovModalContent* getDialogContent() const noexcept  { return dialogContent; }

    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

    /** Size given to a content that has none of its own. */
    static constexpr int fallbackContentWidth = 640;
    static constexpr int fallbackContentHeight = 384;

private:
    void deliver (DialogResult result);

    TovModalContent* dialogContent = nullptr;
    std::function<void (DialogResult)> resultCallback;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EmbeddedDialogHost)
};
} // namespace TovDialog
