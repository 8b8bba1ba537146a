#include "core/MessageThreadPoller.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
constexpr int periodMs = 16;

/** Pumps until the poller has run the given number of times (or a generous
    deadline passes, for loaded machines), then a few periods more so that
    any surplus call would show. */
void pumpUntilCalls (const int& calls, int expected)
{
    const auto deadline = juce::Time::getMillisecondCounter() + 2000;
    while (calls < expected && juce::Time::getMillisecondCounter() < deadline)
        kiro::test::pumpMessages (periodMs);

    kiro::test::pumpMessages (4 * periodMs);
}

/** A poller whose function counts its calls and notes whether they ran on the message thread. */
struct CountingPoller
{
    int calls = 0;
    bool allOnMessageThread = true;
    std::function<void()> onCall;

    Tovrin::rt::MessageThreadPoller poller { [this]
                                             {
                                                 ++calls;
                                                 allOnMessageThread = allOnMessageThread && juce::MessageManager::existsAndIsCurrentThread();
                                                 if (onCall)
                                                     onCall();
                                             } };
};
} // namespace

TEST (MessageThreadPoller, IdlePollerNeverRunsItsFunction)
{
    CountingPoller p;
    p.poller.startTimer (periodMs);
    kiro::test::pumpMessages (8 * periodMs);
    EXPECT_EQ (p.calls, 0);
}

TEST (MessageThreadPoller, RaisesBetweenTwoTicksMergeIntoOneCall)
{
    CountingPoller p;
    p.poller.startTimer (periodMs);

    // The message loop is not running, so no tick can fall between these raises.
    for (int i = 0; i < 10; ++i)
        p.poller.markPending();

    pumpUntilCalls (p.calls, 1);
    EXPECT_EQ (p.calls, 1);
    EXPECT_TRUE (p.allOnMessageThread);

    std::thread producer ([&p]
                          {
                              for (int i = 0; i < 10; ++i)
                                  p.poller.markPending();
                          });
    producer.join();

    pumpUntilCalls (p.calls, 2);
    EXPECT_EQ (p.calls, 2);
    EXPECT_TRUE (p.allOnMessageThread);
}

TEST (MessageThreadPoller, RaiseFromInsideTheFunctionRunsExactlyOnceMore)
{
    CountingPoller p;
    p.onCall = [&p]
    {
        if (p.calls == 1)
            p.poller.markPending();
    };

    p.poller.startTimer (periodMs);
    p.poller.markPending();
    pumpUntilCalls (p.calls, 2);
    EXPECT_EQ (p.calls, 2);
}

TEST (MessageThreadPoller, RaiseWhileStoppedWaitsForTheFirstTickAfterStart)
{
    CountingPoller p;
    p.poller.markPending();
    kiro::test::pumpMessages (4 * periodMs);
    EXPECT_EQ (p.calls, 0);

    p.poller.startTimer (periodMs);
    pumpUntilCalls (p.calls, 1);
    EXPECT_EQ (p.calls, 1);

    p.poller.stopTimer();
    p.poller.markPending();
    kiro::test::pumpMessages (4 * periodMs);
    EXPECT_EQ (p.calls, 1);
}

TEST (MessageThreadPoller, DestroyingAPendingPollerRunsNothing)
{
    auto calls = 0;
    {
        Tovrin::rt::MessageThreadPoller poller ([&calls] { ++calls; });
        poller.startTimer (periodMs);
        poller.markPending();
    }

    kiro::test::pumpMessages (4 * periodMs);
    EXPECT_EQ (calls, 0);
}
