/*
 * Tests the fade used by modal dialogs. fadeProgress maps elapsed milliseconds to a clamped 0 to 1
 * over 250 ms, and smoothstep eases that value. ModalTransitionHost applies the eased value to its
 * content's alpha and to a black backdrop of up to 0.55 opacity. The tests step hosts with a test
 * clock in 16 ms ticks, as the expected values at 16 × tick show, so sixteen ticks (256 ms) finish
 * a fade. Sibling hosts share one backdrop: a host that fades in takes it over at the current
 * level, and a closing owner hands it to the topmost host that is not closing.
 */
#include "DialogTestSupport.h"

#include "ui/dialog/FadeCurve.h"
#include "ui/dialog/ModalTransitionHost.h"

#include <gtest/gtest.h>

using Tovrin::ui::ModalTransitionHost;

namespace
{
int alphaByte (const juce::Component& c)
{
    // Rounding alpha to a 0 to 255 byte lets exact comparisons tolerate float error.
    return juce::roundToInt (c.getAlpha() * 255.0f);
}

// Alpha byte of the backdrop the host paints over a clear image.
int backdropByte (ModalTransitionHost& host)
{
    // paint draws the host alone, not its content child, so on this clear image the centre pixel's
    // alpha comes only from the backdrop.
    juce::Image image (juce::Image::ARGB, 4, 4, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    host.paint (g);
    return image.getPixelAt (2, 2).getAlpha();
}

// A 200x100 parent whose hosts are added as children in order, each covering the whole parent, so
// later hosts sit above earlier ones; the vector owns the hosts, and clearing it deletes them.
struct HostInParent
{
    juce::Component parent;
    std::vector<std::unique_ptr<ModalTransitionHost>> hosts;

    HostInParent()  { parent.setSize (200, 100); }

    ModalTransitionHost& add()
    {
        // Each host wraps an empty placeholder component as its content.
        hosts.push_back (std::make_unique<ModalTransitionHost> (std::make_unique<juce::Component>()));
        parent.addAndMakeVisible (*hosts.back());
        hosts.back()->setBounds (parent.getLocalBounds());
        return *hosts.back();
    }
};
} // namespace

TEST (FadeCurve, ProgressIsClampedAndEasedWithSmoothstep)
{
    // Over 250 ms, 62.5 ms gives t = 0.25, and smoothstep 3t² − 2t³ gives 0.1875 − 0.03125 =
    // 0.15625; times below 0 or past 250 ms clamp to 0 and 1.
    const struct { double elapsedMs, t, eased; } cases[] = {
        { -5.0, 0.0, 0.0 }, { 0.0, 0.0, 0.0 }, { 62.5, 0.25, 0.15625 }, { 125.0, 0.5, 0.5 },
        { 187.5, 0.75, 0.84375 }, { 250.0, 1.0, 1.0 }, { 400.0, 1.0, 1.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.elapsedMs);
        const auto t = Tovrin::ui::fadeProgress (c.elapsedMs);
        EXPECT_DOUBLE_EQ (t, c.t);
        EXPECT_DOUBLE_EQ (Tovrin::ui::smoothstep (t), c.eased);
    }
}

TEST (ModalTransitionHost, StartsHiddenAndFadesContentAndDimInTickByTick)
{
    kiro::test::TickClock clock;
    HostInParent stack;
    auto& host = stack.add();
    auto& content = *host.getContent();

    // Before fadeIn the content is invisible and no timer runs; the host takes keyboard focus, but
    // a click does not grab it.
    EXPECT_EQ (alphaByte (content), 0);
    EXPECT_FALSE (host.isTimerRunning());
    EXPECT_TRUE (host.getWantsKeyboardFocus());
    EXPECT_FALSE (host.getMouseClickGrabsKeyboardFocus());

    host.fadeIn();
    EXPECT_FLOAT_EQ (host.getDim(), 0.0f);

    for (int tick = 1; tick <= 16; ++tick)
    {
        SCOPED_TRACE (tick);
        clock.tick (host);
        const auto e = Tovrin::ui::smoothstep (Tovrin::ui::fadeProgress (16.0 * tick));
        EXPECT_EQ (alphaByte (content), juce::roundToInt (e * 255.0));
        EXPECT_NEAR (host.getDim(), e, 1.0e-6);
        // The backdrop byte is the eased value × 0.55 × 255, and at full dim 140.25 rounds to 140.
        EXPECT_EQ (backdropByte (host), juce::roundToInt (static_cast<float> (e) * 0.55f * 255.0f));
    }

    // 256 ms: done, the timer stops at full alpha and full dim (black at byte 140).
    EXPECT_FALSE (host.isTimerRunning());
    EXPECT_EQ (alphaByte (content), 255);
    EXPECT_EQ (backdropByte (host), 140);
}

TEST (ModalTransitionHost, FadeOutStartsFromTheCurrentAlphaAndCallsItsCompletionOnceAtTheEnd)
{
    kiro::test::TickClock clock;
    HostInParent stack;
    auto& host = stack.add();
    auto& content = *host.getContent();
    host.fadeIn();
    // Eight ticks leave the fade-in partway, so the fade-out must start from an alpha and a dim
    // below full.
    clock.tick (host, 8);   // 128 ms into the fade-in

    const auto alphaAtClose = content.getAlpha();
    const auto dimAtClose = host.getDim();
    int completions = 0, secondCompletions = 0;
    host.fadeOut ([&] { ++completions; });
    host.fadeOut ([&] { ++secondCompletions; });   // already closing: dropped

    EXPECT_TRUE (host.isClosing());
    // Closing disables the content, so it takes no input while it fades.
    EXPECT_FALSE (content.isEnabled());

    clock.tick (host, 8);   // 128 ms: past halfway, not done
    const auto e = static_cast<float> (Tovrin::ui::smoothstep (Tovrin::ui::fadeProgress (128.0)));
    // Fade-out scales the alpha held at close by one minus the eased progress, instead of starting
    // again from full.
    EXPECT_EQ (alphaByte (content), juce::roundToInt ((1.0f - e) * alphaAtClose * 255.0f));
    EXPECT_NEAR (host.getDim(), (1.0f - e) * dimAtClose, 1.0e-6);
    EXPECT_EQ (completions, 0);

    clock.tick (host, 8);
    // After the 16th tick (256 ms) the completion has run exactly once.
    EXPECT_EQ (completions, 1);
    EXPECT_EQ (alphaByte (content), 0);
    EXPECT_EQ (backdropByte (host), 0);

    clock.tick (host, 4);
    EXPECT_EQ (completions, 1);
    EXPECT_EQ (secondCompletions, 0);

    // A host fades out once: a later request after the end is ignored too.
    host.fadeOut ([&] { ++secondCompletions; });
    clock.tick (host, 20);
    EXPECT_EQ (secondCompletions, 0);
}

TEST (ModalTransitionHost, ACompletionMayDeleteTheHost)
{
    kiro::test::TickClock clock;
    HostInParent stack;
    auto& host = stack.add();
    host.fadeIn();
    clock.tick (host, 16);

    // A SafePointer becomes null when the host is deleted, which is how the loop below notices.
    const juce::Component::SafePointer<juce::Component> watch (&host);
    // The completion deletes every host, including the one whose tick is running it.
    host.fadeOut ([&stack] { stack.hosts.clear(); });

    for (int i = 0; i < 20 && watch != nullptr; ++i)
        clock.tick (*stack.hosts.front());

    EXPECT_EQ (watch, nullptr);
}

TEST (ModalTransitionHost, DeletingAHostMidFadeCallsNothing)
{
    kiro::test::TickClock clock;
    HostInParent stack;
    auto& host = stack.add();
    host.fadeIn();
    clock.tick (host, 4);

    bool called = false;
    host.fadeOut ([&] { called = true; });
    clock.tick (host, 4);
    // Deleting the host halfway through its fade-out must leave the completion unrun.
    stack.hosts.clear();
    EXPECT_FALSE (called);
}

TEST (ModalTransitionHost, ASecondHostTakesTheDimOverAndHandsItBackWhenItCloses)
{
    kiro::test::TickClock clock;
    HostInParent stack;
    auto& lower = stack.add();
    lower.fadeIn();
    // Eight ticks put the lower dim near the middle, so the handover level is easy to see.
    clock.tick (lower, 8);
    const auto lowerDim = lower.getDim();
    ASSERT_GT (lowerDim, 0.3f);
    ASSERT_LT (lowerDim, 0.7f);

    auto& upper = stack.add();
    upper.fadeIn();

    // One backdrop only, continuing from where the lower one was.
    EXPECT_FALSE (lower.ownsBackdrop());
    EXPECT_TRUE (upper.ownsBackdrop());
    EXPECT_FLOAT_EQ (upper.getDim(), lowerDim);
    // The lower host paints nothing and the upper paints at the lower's level, so the screen does
    // not jump darker.
    EXPECT_EQ (backdropByte (lower), 0);
    EXPECT_EQ (backdropByte (upper), juce::roundToInt (lowerDim * 0.55f * 255.0f));

    clock.tick (upper, 4);
    // Calling the lower host's timer directly shows that it keeps updating its own dim while it
    // owns no backdrop.
    lower.timerCallback();
    const auto e = static_cast<float> (Tovrin::ui::smoothstep (Tovrin::ui::fadeProgress (64.0)));
    // The upper eases from the inherited level towards 1: lowerDim + (1 − lowerDim) × e.
    EXPECT_NEAR (upper.getDim(), lowerDim + (1.0f - lowerDim) * e, 1.0e-6);
    EXPECT_EQ (backdropByte (lower), 0);   // still computing its dim, painting nothing

    clock.tick (upper, 12);
    EXPECT_FLOAT_EQ (upper.getDim(), 1.0f);

    upper.fadeOut ({});
    // fadeOut on the owner hands the backdrop down at once at its dim of 1, so the lower host
    // paints byte 140.
    EXPECT_TRUE (lower.ownsBackdrop());
    EXPECT_FALSE (upper.ownsBackdrop());
    EXPECT_FLOAT_EQ (lower.getDim(), 1.0f);
    EXPECT_EQ (backdropByte (lower), 140);

    // The lower host keeps the handed-over level while the upper fades away.
    clock.tick (upper, 16);
    EXPECT_EQ (backdropByte (upper), 0);
    // The lower host holds 140 while the upper fades its own backdrop to nothing.
    EXPECT_EQ (backdropByte (lower), 140);
}

TEST (ModalTransitionHost, ClosingHandsTheBackdropToTheTopmostHostThatIsNotClosing)
{
    kiro::test::TickClock clock;
    HostInParent stack;
    // Each shown as the editor shows dialogs: added, then faded in.
    auto& bottom = stack.add();
    bottom.fadeIn();
    auto& middle = stack.add();
    middle.fadeIn();
    auto& top = stack.add();
    top.fadeIn();

    clock.tick (top, 16);
    // Only the owner hands the backdrop down, so closing middle changes nothing.
    middle.fadeOut ({});   // does not own the backdrop: nothing handed
    EXPECT_TRUE (top.ownsBackdrop());

    top.fadeOut ({});
    // top skips middle, which is closing, and hands the backdrop to bottom.
    EXPECT_TRUE (bottom.ownsBackdrop());
    EXPECT_FALSE (middle.ownsBackdrop());
    EXPECT_FALSE (top.ownsBackdrop());

    // The last host keeps the backdrop and fades it out itself.
    bottom.fadeOut ({});
    // With no host left to take it, the owner keeps the backdrop and fades it to 0 itself.
    EXPECT_TRUE (bottom.ownsBackdrop());
    clock.tick (bottom, 16);
    EXPECT_EQ (backdropByte (bottom), 0);
}
