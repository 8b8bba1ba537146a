/*
 * Links an editor's state word into the process-wide registry and applies the switch changes that
 * other instances broadcast. A non-null stateWord is what marks a live registration, so
 * unsubscribe and the destructor only remove from the registry when it is set.
 */
#include "ui/shortcuts/Subscription.h"

#include "ui/shortcuts/ShortcutPreference.h"
#include "ui/shortcuts/Registry.h"

namespace tovUiShortcuts
{
Subscription::~Subscription()
{
    unsubscribe();
}

void Subscription::subscribe (std::atomic<int>* word, const juce::String& product, int wrapperId, std::function<void()> onChange)
{
    unsubscribe();

    // A null word or a standalone wrapper leaves the subscription unregistered. The callback also
    // stays empty, because unsubscribe has just cleared it.
    if (word == nullptr || wrapperId == (int) juce::AudioProcessor::wrapperType_Standalone)
        return;

    stateWord = word;
    productName = product;
    id = wrapperId;
    callback = std::move (onChange);
    getRegistry().add (*this);
}

void Subscription::unsubscribe()
{
    if (stateWord != nullptr)
    {
        getRegistry().remove (*this);
        stateWord = nullptr;
    }

    // The callback is cleared even when the subscription was never registered.
    callback = nullptr;
}

void Subscription::receive (bool enabled)
{
    if (stateWord == nullptr)
        return;

    stateWord->store (enabled ? knownEnabled : knownDisabled);

    // A copy: the callback may close the editor that owns this subscription.
    const auto onChange = callback;

    if (onChange)
        onChange();
}

void subscribeProcessor (const juce::AudioProcessor& processor,
                         std::atomic<int>& stateWord,
                         Subscription& subscription,
                         std::function<void()> callback)
{
    // The file is read before subscribing, so the word already holds the stored choice before any
    // broadcast can reach it.
    readEnabledPreference (stateWord, kiroProductName);
    subscription.subscribe (&stateWord, kiroProductName, (int) processor.wrapperType, std::move (callback));
}
} // namespace tovUiShortcuts
