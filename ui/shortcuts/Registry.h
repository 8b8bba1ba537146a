#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <vector>

namespace tovUiShortcuts
{
class Subscription;

/** The process-wide list of subscribed editors, walked in registration order.
    A subscription removed during a walk is not visited any more and the walk
    goes on with the others; one added during a walk waits for the next walk.
    Message thread only, so no lock. */
class Registry final
{
public:
    Registry() = default;

    void add (Subscription& subscription);
    void remove (Subscription& subscription);
    bool contains (const Subscription& subscription) const noexcept;
    int size() const noexcept { return (int) entries.size(); }

    template <typename Callback>
    void forEach (Callback&& callback)
    {
        Walk walk { 0, entries.size() };
        const WalkRegistration registration (*this, walk);

        while (walk.next < walk.end)
            callback (*entries[walk.next++]);
    }

private:
    struct Walk
    {
        size_t next;
        size_t end;
    };

    struct WalkRegistration
    {
        WalkRegistration (Registry& r, Walk& w) : registry (r), walk (w) { registry.walks.push_back (&walk); }
        ~WalkRegistration();

        Registry& registry;
        Walk& walk;
    };

    std::vector<Subscription*> entries;
    std::vector<Walk*> walks;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Registry)
};

/** Created on first use. Process-wide: the switch of one instance reaches the
    other open instances of the same product in this host process. */
Registry& getRegistry();

/** Sets the word of every other subscription of this product and plug-in
    format (the sender's own word is skipped) and runs its callback. */
void broadcastEnabled (const std::atomic<int>* senderStateWord, const juce::String& productName, int id, bool enabled);
} // namespace tovUiShortcuts
