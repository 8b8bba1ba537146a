/*
 * Queues closed inline labels and deletes them together on the next async update, or at once
 * through flush. The destructor cancels that update and destroys whatever is still queued.
 */
#include "ui/widgets/DeferredInlineEditors.h"

namespace TovUI
{
DeferredInlineEditors::~DeferredInlineEditors()
{
    cancelPendingUpdate();
    pending.clear();
}

void DeferredInlineEditors::add (std::unique_ptr<juce::Label> closedEditor)
{
    if (closedEditor == nullptr)
        return;

    pending.push_back (std::move (closedEditor));
    triggerAsyncUpdate();
}

void DeferredInlineEditors::flush()
{
    handleUpdateNowIfNeeded();
}

void DeferredInlineEditors::handleAsyncUpdate()
{
    // Moved out first: a label's destructor must not find itself still queued.
    auto doomed = std::move (pending);
    pending.clear();

    for (auto& label : doomed)
    {
        label->onEditorShow = nullptr;
        label->onEditorHide = nullptr;
        label.reset();
    }
}
} // namespace TovUI
