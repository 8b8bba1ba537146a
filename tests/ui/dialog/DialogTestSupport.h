#pragma once

#include "ui/dialog/DialogHostStack.h"
#include "ui/dialog/EmbeddedDialogHost.h"
#include "ui/support/UiClock.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace kiro::test
{
/** A plain window-sized parent that keeps a stack of dialog hosts the way
    the editor does: owns them, shows them on top, deletes them on removal. */
class DialogParent : public juce::Component,
                     public TovDialog::DialogHostStack
{
public:
    DialogParent()  { setSize (832, 480); }

    juce::Component* pushDialogHost (std::unique_ptr<juce::Component> host) override
    {
        if (host == nullptr)
            return nullptr;

        auto* raw = host.get();
        hosts.push_back (std::move (host));
        addAndMakeVisible (raw);
        raw->setBounds (getLocalBounds());
        ++pushes;
        return raw;
    }

    void removeDialogHost (juce::Component* host) override
    {
        const auto it = std::find_if (hosts.begin(), hosts.end(), [host] (const auto& h) { return h.get() == host; });

        if (it == hosts.end())
            return;

        host->setLookAndFeel (nullptr);

        if (auto* dialogHost = dynamic_cast<TovDialog::EmbeddedDialogHost*> (host))
            dialogHost->setOnResult (nullptr);

        removeChildComponent (host);
        hosts.erase (it);
        ++removals;
    }

    TovDialog::EmbeddedDialogHost* topHost() const
    {
        return hosts.empty() ? nullptr : dynamic_cast<TovDialog::EmbeddedDialogHost*> (hosts.back().get());
    }

    std::size_t numHosts() const noexcept  { return hosts.size(); }

    int pushes = 0;
    int removals = 0;

private:
    std::vector<std::unique_ptr<juce::Component>> hosts;
};

/** Delivers a key the way a window does: to the given (focused) component
    first, then to each parent until one consumes it. */
inline bool deliverKey (juce::Component& target, const juce::KeyPress& key)
{
    for (auto* c = &target; c != nullptr; c = c->getParentComponent())
    {
        const juce::WeakReference<juce::Component> alive (c);

        if (c->keyPressed (key) || alive == nullptr)
            return true;
    }

    return false;
}

/** A manual clock installed for a test, stepped in 16 ms timer ticks. */
struct TickClock
{
    TovUI::ManualUiClock clock;
    TovUI::ScopedUiClock scope { clock };

    template <typename TimerOwner>
    void tick (TimerOwner& owner, int ticks = 1)
    {
        for (int i = 0; i < ticks; ++i)
        {
            clock.advance (16);
            owner.timerCallback();
        }
    }
};
} // namespace kiro::test
