#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace TovUI
{
/** Deletes closed inline value fields on the next message-loop turn: a field
    closes from inside its own editor-hidden callback, where it must not be
    deleted. Whatever is still queued goes with this object. */
class DeferredInlineEditors final : private juce::AsyncUpdater
{
public:
    DeferredInlineEditors() = default;
    ~DeferredInlineEditors() override;

    /** Takes a closed field (already removed from its parent) and schedules its deletion. */
    void add (std::unique_ptr<juce::Label> closedEditor);

    /** Deletes what is queued now, if anything is (tests). */
    void flush();

    int getNumPending() const noexcept { return static_cast<int> (pending.size()); }

private:
    void handleAsyncUpdate() override;

    std::vector<std::unique_ptr<juce::Label>> pending;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DeferredInlineEditors)
};
} // namespace TovUI
