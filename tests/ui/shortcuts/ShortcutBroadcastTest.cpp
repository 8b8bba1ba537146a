/*
 * Tests the broadcast that carries a shortcut on/off change from one plug-in instance to the
 * others. Each Instance pairs an atomic word with a Subscription registered in a registry shared
 * by the whole process. broadcastEnabled reaches subscriptions with the same product name and the
 * same format id, sets their words and calls their refresh callbacks; the subscription that holds
 * the sender's own word gets no refresh. Other tests cover standalone instances staying out, the
 * registry size on subscribe and destroy, removals during a broadcast, empty callbacks, a
 * processor subscribing after it reads the preference, and the path from one editor's switch to
 * another editor's keys.
 */
#include "ui/shortcuts/InfoKeyListener.h"
#include "ui/shortcuts/Registry.h"
#include "ui/shortcuts/ShortcutPreference.h"
#include "ui/shortcuts/Subscription.h"

#include "ui/window/WindowTestFixtures.h"

#include <gtest/gtest.h>

namespace
{
using namespace tovUiShortcuts;

// The wrapper types, cast to int, serve as subscription ids, so instances of different formats are
// kept apart.
constexpr int vst3 = (int) juce::AudioProcessor::wrapperType_VST3;
constexpr int aax = (int) juce::AudioProcessor::wrapperType_AAX;
constexpr int standalone = (int) juce::AudioProcessor::wrapperType_Standalone;

/** One plug-in instance: its processor's word and its editor's subscription. */
struct Instance
{
    // The tests check for this starting 1 to show that a broadcast left a word untouched.
    std::atomic<int> word { 1 };
    Subscription subscription;
    int refreshes = 0;

    void subscribe (const juce::String& product, int id)
    {
        // The callback captures this and so is valid only while the Instance lives. The
        // Subscription member goes with it, and a later test shows that this takes it out of the
        // registry.
        subscription.subscribe (&word, product, id, [this] { ++refreshes; });
    }
};
} // namespace

TEST (ShortcutBroadcast, ReachesOtherInstancesOfTheSameProductAndFormatOnly)
{
    Instance sender, sameFormat, otherFormat, otherProduct;
    sender.subscribe ("KIRO", vst3);
    sameFormat.subscribe ("KIRO", vst3);
    otherFormat.subscribe ("KIRO", aax);
    otherProduct.subscribe ("OTHER", vst3);

    // The sender sets its own word first. The broadcast only carries the value to the other
    // instances.
    sender.word = knownDisabled;
    broadcastEnabled (&sender.word, "KIRO", vst3, false);

    EXPECT_EQ (sameFormat.word.load(), knownDisabled);
    EXPECT_EQ (sameFormat.refreshes, 1);
    // The sender's own subscription gets no refresh, even though it matches on product and format.
    EXPECT_EQ (sender.refreshes, 0);
    // A different format with the same product is left alone, and so is a different product with
    // the same format.
    EXPECT_EQ (otherFormat.word.load(), 1);
    EXPECT_EQ (otherFormat.refreshes, 0);
    EXPECT_EQ (otherProduct.word.load(), 1);

    broadcastEnabled (&sender.word, "KIRO", vst3, true);
    EXPECT_EQ (sameFormat.word.load(), knownEnabled);
    EXPECT_EQ (sameFormat.refreshes, 2);
}

TEST (ShortcutBroadcast, AStandaloneInstanceNeitherSubscribes)
{
    // The registry is shared by every test in the process, so sizes are compared against the count
    // taken before.
    const auto before = getRegistry().size();
    Instance standaloneInstance;
    standaloneInstance.subscribe ("KIRO", standalone);

    // A standalone wrapper type keeps the subscription from registering at all.
    EXPECT_FALSE (standaloneInstance.subscription.isSubscribed());
    EXPECT_EQ (getRegistry().size(), before);
}

TEST (ShortcutBroadcast, SubscriptionsLeaveTheRegistryWhenDestroyed)
{
    const auto before = getRegistry().size();
    {
        Instance a, b;
        a.subscribe ("KIRO", vst3);
        b.subscribe ("KIRO", vst3);
        EXPECT_EQ (getRegistry().size(), before + 2);

        // Subscribing again replaces the registration instead of adding one.
        b.subscribe ("KIRO", vst3);
        EXPECT_EQ (getRegistry().size(), before + 2);
    }
    EXPECT_EQ (getRegistry().size(), before);
}

TEST (ShortcutBroadcast, UnsubscribingDuringABroadcastSkipsOnlyTheRemovedOnes)
{
    std::atomic<int> senderWord { 1 };
    std::vector<std::string> visited;

    auto first = std::make_unique<Instance>();
    auto second = std::make_unique<Instance>();
    auto third = std::make_unique<Instance>();
    auto fourth = std::make_unique<Instance>();

    // The callbacks capture the unique_ptrs by reference, so the resets inside the first callback
    // act on the test's own pointers while the broadcast is still running.
    first->subscription.subscribe (&first->word, "KIRO", vst3, [&]
    {
        visited.push_back ("first");
        // Closes the editor of the first (itself) and of the third.
        third.reset();
        first.reset();
    });
    second->subscription.subscribe (&second->word, "KIRO", vst3, [&] { visited.push_back ("second"); });
    third->subscription.subscribe (&third->word, "KIRO", vst3, [&] { visited.push_back ("third"); });
    fourth->subscription.subscribe (&fourth->word, "KIRO", vst3, [&] { visited.push_back ("fourth"); });

    broadcastEnabled (&senderWord, "KIRO", vst3, false);

    // The visits follow subscription order. The third instance is removed before its turn and is
    // skipped, while the second and fourth still get both their words and their callbacks.
    EXPECT_EQ (visited, (std::vector<std::string> { "first", "second", "fourth" }));
    EXPECT_EQ (second->word.load(), knownDisabled);
    EXPECT_EQ (fourth->word.load(), knownDisabled);
}

TEST (ShortcutBroadcast, AnEmptyCallbackIsSkippedButTheWordIsSet)
{
    std::atomic<int> senderWord { 1 };
    Instance silent;
    silent.subscription.subscribe (&silent.word, "KIRO", vst3, nullptr);

    // A null callback is passed over without throwing, but the word is still set.
    EXPECT_NO_THROW (broadcastEnabled (&senderWord, "KIRO", vst3, false));
    EXPECT_EQ (silent.word.load(), knownDisabled);
}

TEST (ShortcutBroadcast, AProcessorSubscribesWithItsFormatAfterReadingThePreference)
{
    // The fixture supplies the config home that getPreferenceFile resolves against.
    const kiro::test::ScopedConfigHome home;
    std::atomic<int> scratch { 1 };
    // Writes "0\n" through a scratch word so that the processor finds shortcuts off when it
    // starts.
    writeEnabledPreference (scratch, getPreferenceFile (kiroProductName), false);

    auto processor = kiro::test::MinimalProcessor::make (juce::AudioProcessor::wrapperType_VST3);
    Subscription subscription;
    int refreshes = 0;
    // subscribeProcessor reads the preference into uiShortcutsState before it registers. It uses
    // the processor's wrapper type as the id and the product name, as the checks below confirm.
    subscribeProcessor (*processor, subscription, [&] { ++refreshes; });

    EXPECT_EQ (processor->uiShortcutsState.load(), knownDisabled);
    EXPECT_EQ (subscription.getId(), vst3);
    EXPECT_EQ (subscription.getProductName(), "KIRO");

    // The scratch word belongs to no subscription, so the processor's subscription is a receiver
    // and gets one refresh.
    broadcastEnabled (&scratch, kiroProductName, vst3, true);
    EXPECT_EQ (processor->uiShortcutsState.load(), knownEnabled);
    EXPECT_EQ (refreshes, 1);
}

TEST (ShortcutBroadcast, SwitchingOffInOneInstanceStopsTheKeysOfTheOtherAtOnce)
{
    const kiro::test::ScopedConfigHome home;
    juce::Component firstEditor, secondEditor;
    Instance first, second;
    first.subscribe (kiroProductName, vst3);
    second.subscribe (kiroProductName, vst3);
    // The second listener reads only second.word, so the broadcast alone has to stop its keys.
    TovDialog::InfoKeyListener secondKeys (secondEditor, second.word, [] (int) {});
    const auto b = juce::KeyPress ('b', {}, 'b');

    EXPECT_TRUE (secondKeys.keyPressed (b, &secondEditor));

    // What the SHORTCUTS switch of the first editor does.
    const auto enabled = (first.word.load() & enabledBit) == 0;
    writeEnabledPreference (first.word, getPreferenceFile (kiroProductName), enabled);
    broadcastEnabled (&first.word, kiroProductName, vst3, enabled);

    // The next press is declined straight after the broadcast, with no refresh of the listener
    // needed.
    EXPECT_FALSE (secondKeys.keyPressed (b, &secondEditor));
    EXPECT_EQ (second.refreshes, 1);
    EXPECT_EQ (getPreferenceFile (kiroProductName).loadFileAsString(), "0\n");
}
