/*
 * Checks that DeferredInlineEditors keeps a queued label alive until flush and then deletes it
 * without calling its onEditorHide. Anything still queued is deleted when the deleter itself goes.
 */
#include "ui/widgets/DeferredInlineEditors.h"

#include <gtest/gtest.h>

TEST (DeferredInlineEditors, DeletesOnTheNextUpdateWithItsCallbacksDetached)
{
    TovUI::DeferredInlineEditors deleter;
    auto label = std::make_unique<juce::Label>();
    auto hideCalls = 0;
    label->onEditorHide = [&hideCalls] { ++hideCalls; };
    // A SafePointer turns null once the label is deleted, so it tracks the deletion without owning
    // the label.
    const juce::Component::SafePointer<juce::Label> watched (label.get());

    deleter.add (std::move (label));
    EXPECT_NE (watched, nullptr) << "still alive: it may be inside its own callback";
    EXPECT_EQ (deleter.getNumPending(), 1);

    deleter.flush();
    EXPECT_EQ (watched, nullptr);
    EXPECT_EQ (deleter.getNumPending(), 0);
    EXPECT_EQ (hideCalls, 0);
}

TEST (DeferredInlineEditors, WhatIsQueuedGoesWithTheDeleter)
{
    juce::Component::SafePointer<juce::Label> watched;
    {
        TovUI::DeferredInlineEditors deleter;
        auto label = std::make_unique<juce::Label>();
        watched = label.get();
        deleter.add (std::move (label));
    }
    EXPECT_EQ (watched, nullptr);
}
