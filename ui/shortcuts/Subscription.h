#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>

namespace tovUiShortcuts
{
/** One editor's place in the process-wide registry: the state word that other
    instances of the same product and plug-in format update when their
    shortcut switch changes, and what to run after they did. Subscribed from
    subscribe() until unsubscribe() or destruction. Message thread only. */
class Subscription final
{
public:
    Subscription() = default;
    ~Subscription();

    /** A standalone application (wrapper type 6) neither sends nor receives:
        the callback is dropped and nothing is registered. Subscribing again
        first leaves the previous registration. */
    void subscribe (std::atomic<int>* stateWord, const juce::String& productName, int id, std::function<void()> callback);
    void unsubscribe();

    bool isSubscribed() const noexcept                  { return stateWord != nullptr; }
    const std::atomic<int>* getStateWord() const noexcept { return stateWord; }
    const juce::String& getProductName() const noexcept { return productName; }
    int getId() const noexcept                          { return id; }

    /** Another instance switched: set the word, then run the callback (an
        empty one is skipped). The callback may destroy this subscription. */
    void receive (bool enabled);

private:
    std::atomic<int>* stateWord = nullptr;
    juce::String productName;
    int id = 0;
    std::function<void()> callback;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Subscription)
};

/** Reads the preference file into the word (its result does not matter:
    without a valid file the word keeps its value), then subscribes with the
    processor's wrapper type as id. */
void subscribeProcessor (const juce::AudioProcessor& processor,
                         std::atomic<int>& stateWord,
                         Subscription& subscription,
                         std::function<void()> callback);

/** The same for a processor that keeps its word in `uiShortcutsState`. */
template <typename Processor>
void subscribeProcessor (Processor& processor, Subscription& subscription, std::function<void()> callback)
{
    subscribeProcessor (processor, processor.uiShortcutsState, subscription, std::move (callback));
}
} // namespace tovUiShortcuts
