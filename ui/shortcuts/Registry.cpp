/*
 * Keeps the process-wide list of subscriptions and delivers a shortcut switch to the matching
 * ones. forEach registers a Walk that holds the next index and a fixed end. remove shifts both
 * when it erases an entry before them, so a running walk neither skips nor repeats a subscription.
 */
#include "ui/shortcuts/Registry.h"

#include "ui/shortcuts/Subscription.h"

#include <algorithm>

namespace tovUiShortcuts
{
// Unlinks the walk when forEach returns, so remove never adjusts a Walk that has gone out of
// scope.
Registry::WalkRegistration::~WalkRegistration()
{
    auto& walks = registry.walks;
    walks.erase (std::remove (walks.begin(), walks.end(), &walk), walks.end());
}

void Registry::add (Subscription& subscription)
{
    // Duplicates are ignored, so a subscription is visited at most once per walk.
    if (! contains (subscription))
        entries.push_back (&subscription);
}

void Registry::remove (Subscription& subscription)
{
    const auto found = std::find (entries.begin(), entries.end(), &subscription);

    if (found == entries.end())
        return;

    const auto index = (size_t) std::distance (entries.begin(), found);
    entries.erase (found);

    for (auto* walk : walks)
    {
        // Example: a walk with next 3 and end 5 that loses entry 3 keeps next at 3, which now
        // points at the former entry 4, and end becomes 4.
        if (index < walk->next)
            --walk->next;

        if (index < walk->end)
            --walk->end;
    }
}

bool Registry::contains (const Subscription& subscription) const noexcept
{
    return std::find (entries.begin(), entries.end(), &subscription) != entries.end();
}

Registry& getRegistry()
{
    static Registry registry;
    return registry;
}

void broadcastEnabled (const std::atomic<int>* senderStateWord, const juce::String& productName, int id, bool enabled)
{
    // A copy: the caller's string may belong to a subscription that a callback destroys.
    const auto product = productName;

    getRegistry().forEach ([&] (Subscription& subscription)
    {
        if (subscription.getStateWord() != senderStateWord
            && subscription.getProductName() == product
            && subscription.getId() == id)
        {
            subscription.receive (enabled);
        }
    });
}
} // namespace tovUiShortcuts
