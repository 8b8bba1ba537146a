/*
 * Tests tovRescale::Surface through a fixture that plays the host. Each resize request is recorded
 * and, unless hostFollows is false, the window, wrapper and surface are resized to it. A manual UI
 * clock drives the surface: tick advances the clock and then calls timerCallback directly, so size
 * confirmation, giving up on a refusing host, and menu fades run in steps the test controls. The
 * tests cover when a chosen step is saved, refused and half-applied requests, the menu's rows,
 * fades and modal handling, the resize button, and re-scaling when the content changes size.
 */
#include "ui/lookandfeel/EmbeddedTypefaces.h"
#include "ui/lookandfeel/ScopedGlobalLookAndFeel.h"
#include "ui/rescale/ScaleSettings.h"
#include "ui/rescale/Surface.h"
#include "ui/support/UiClock.h"

#include "support/MessageLoop.h"
#include "support/Snapshots.h"
#include "ui/window/WindowTestFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace
{
using tovRescale::Surface;
using Size = juce::Point<int>;

// Content at the 832x480 design size, painted with the background art so snapshots show something
// real.
class ArtContent final : public juce::Component
{
public:
    ArtContent() { setSize (832, 480); }
    void paint (juce::Graphics& g) override { kiro::test::paintBackgroundArt (g, getWidth(), getHeight()); }
};

// A synthetic single-click event at the component's origin, aimed at the target, for calling mouse
// handlers directly.
juce::MouseEvent mouseEventFor (juce::Component& target)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {},
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &target, &target, now, {}, now, 1, false);
}

/** A surface inside a stand-in wrapper editor inside a window on the
    display. The resize callback plays the host: it records each request and,
    unless refusing, resizes the window and the wrapper to it. */
class SurfaceInWindow : public testing::Test
{
protected:
    void open()
    {
        // The callback records each request first, so requests also lists those the host refuses.
        surface = std::make_unique<Surface> (std::make_unique<ArtContent>(), "KIRO", getMontserratFont (18.0f),
                                             [this] (int w, int h)
                                             {
                                                 requests.push_back ({ w, h });

                                                 if (hostFollows)
                                                     resizeHost (w, h);
                                             });
        window.addAndMakeVisible (wrapper);
        wrapper.addAndMakeVisible (*surface);
        // Opening applies the stored percent with false as the second argument. The first-open
        // test shows no file is written.
        surface->setScale (surface->getStoredPercent(), false);
    }

    // The window, then the wrapper, then the surface are set to the same size, as a following host
    // would leave them.
    void resizeHost (int w, int h)
    {
        window.setSize (w, h);
        wrapper.setBounds (0, 0, w, h);
        surface->setBounds (0, 0, w, h);
    }

    // By default each tick is 200 ms, the step the timeout counts in tests below rely on.
    void tick (int count = 1, juce::uint32 stepMs = 200)
    {
        for (int i = 0; i < count; ++i)
        {
            clock.advance (stepMs);
            surface->timerCallback();
        }
    }

    /** Opens, and lets the first size be confirmed. */
    void openConfirmed()
    {
        open();
        // Two ticks are the confirmation that AChosenStepIsSaved… shows a step needs.
        tick (2);
        ASSERT_EQ (surface->getPendingPercent(), 0);
    }

    void finishMenuFade()
    {
        // 16 ticks of 16 ms give 256 ms, past the 250 ms that the fade checks below imply.
        tick (16, 16);
    }

    Surface::Row& rowFor (int percent) const
    {
        for (const auto& row : surface->getMenu()->getRows())
            if (row->getPercent() == percent)
                return *row;

        // Throwing makes a missing row fail the test with a message instead of returning an
        // invalid reference.
        throw std::runtime_error ("no row for " + std::to_string (percent));
    }

    juce::File settingsFile() const { return tovRescale::getSettingsFile ("Rescale-KIRO"); }

    const ScopedGlobalLookAndFeel lookAndFeel;
    const kiro::test::ScopedConfigHome home;
    TovUI::ManualUiClock clock;
    const TovUI::ScopedUiClock clockScope { clock };
    kiro::test::HostWindow window;
    juce::Component wrapper;
    std::vector<Size> requests;
    bool hostFollows = true;
    std::unique_ptr<Surface> surface;
};
} // namespace

TEST_F (SurfaceInWindow, FirstOpenAsksForTheStoredStepAndWritesNothing)
{
    openConfirmed();

    EXPECT_EQ (requests, std::vector<Size> { Size (832, 480) });
    EXPECT_EQ (surface->getCurrentPercent(), 100);
    EXPECT_EQ (surface->getContent()->getTransform().mat00, 1.0f);
    // The button is 28 px square, 8 px from the right edge (832 − 796 − 28) and 6 px from the
    // bottom edge (480 − 446 − 28).
    EXPECT_EQ (surface->getResizeButton().getBounds(), juce::Rectangle<int> (796, 446, 28, 28));
    EXPECT_FALSE (settingsFile().exists());
}

TEST_F (SurfaceInWindow, AChosenStepIsSavedOnlyOnceTheHostHasShownItOnTwoTicks)
{
    openConfirmed();
    surface->setScale (150, true);
    EXPECT_EQ (requests.back(), Size (1248, 720));
    EXPECT_FLOAT_EQ (surface->getContent()->getTransform().mat00, 1.5f);

    tick();
    // After one tick the size is still unconfirmed, so nothing is saved yet.
    EXPECT_FALSE (settingsFile().exists());
    EXPECT_EQ (surface->getPendingPercent(), 150);

    tick();
    EXPECT_EQ (surface->getPendingPercent(), 0);
    EXPECT_EQ (surface->getCurrentPercent(), 150);
    EXPECT_EQ (surface->getStoredPercent(), 150);
    ASSERT_TRUE (settingsFile().existsAsFile());
    EXPECT_EQ (tovRescale::readStoredPercent ("Rescale-KIRO"), 150);

    // Saved once: later ticks leave the file alone.
    settingsFile().deleteFile();
    tick (10);
    EXPECT_FALSE (settingsFile().exists());

    // The framework wrote through a temporary file that it removed.
    EXPECT_EQ (home.tovrinFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

TEST_F (SurfaceInWindow, AnEditorThatGrewInsideAWindowThatDidNotIsNotConfirmed)
{
    // A VST3 host that answers the request with the old size: the plug-in's
    // editor has taken the new size, its window has not.
    openConfirmed();
    hostFollows = false;
    surface->setScale (150, true);
    // The wrapper and surface take the new size by hand while the window stays at 832x480.
    wrapper.setBounds (0, 0, 1248, 720);
    surface->setBounds (0, 0, 1248, 720);

    // After 600 ms the surface is still waiting.
    tick (3);
    EXPECT_EQ (surface->getPendingPercent(), 150);

    tick (6);
    // By 1800 ms the surface has given up and asked for the old 832x480 again, without saving
    // anything.
    EXPECT_EQ (surface->getPendingPercent(), 0);
    EXPECT_EQ (requests.back(), Size (832, 480));
    EXPECT_FALSE (settingsFile().exists());
}

TEST_F (SurfaceInWindow, AHostThatRefusesGetsTheOldSizeAskedAgainAndNothingIsSaved)
{
    openConfirmed();
    hostFollows = false;
    surface->setScale (200, true);
    EXPECT_EQ (requests.back(), Size (1664, 960));

    tick (7); // 1400 ms: still waiting
    EXPECT_EQ (surface->getPendingPercent(), 200);
    // So far only two requests: the first open and 200 %.
    EXPECT_EQ (requests.size(), 2u);

    // Giving up falls between 1400 and 1600 ms after the request and adds a third request, for the
    // old size.
    tick(); // 1600 ms: given up
    EXPECT_EQ (surface->getPendingPercent(), 0);
    EXPECT_EQ (surface->getCurrentPercent(), 100);
    EXPECT_EQ (requests.back(), Size (832, 480));
    EXPECT_EQ (requests.size(), 3u);

    tick (10);
    EXPECT_FALSE (settingsFile().exists());
}

TEST_F (SurfaceInWindow, TheMenuFadesInWithTheFittingStepsAndMarksTheCurrentOne)
{
    openConfirmed();
    // All four rows appear only if 200 % fits, so the display must be large enough.
    ASSERT_TRUE (surface->fitsDisplay (200)) << "the test display must hold 1664 x 960 and a frame";

    surface->getResizeButton().clicked();
    ASSERT_NE (surface->getMenuBox(), nullptr);
    EXPECT_EQ (surface->getMenuState(), Surface::menuFadingIn);
    EXPECT_TRUE (surface->getMenuBox()->isCurrentlyModal (false));
    EXPECT_TRUE (surface->getResizeButton().isMenuOpen());
    EXPECT_EQ (surface->getMenuBox()->getAlpha(), 0.0f);

    std::vector<juce::String> texts;
    for (const auto& row : surface->getMenu()->getRows())
        texts.push_back (row->getButtonText());
    EXPECT_EQ (texts, (std::vector<juce::String> { "75%", "100%", "150%", "200%" }));
    EXPECT_TRUE (rowFor (100).isCurrent());
    EXPECT_FALSE (rowFor (150).isCurrent());

    // The box sits 4 px left of the button and 8 px above the content's bottom.
    EXPECT_EQ (surface->getMenuBox()->getBounds(), juce::Rectangle<int> (712, 480 - 136 - 8, 80, 136));

    tick (8, 16);
    // 128 ms into the fade the alpha is about 128 / 250, which matches a 250 ms fade-in.
    EXPECT_NEAR (surface->getMenuBox()->getAlpha(), 128.0f / 250.0f, 0.01f);
    tick (8, 16);
    EXPECT_EQ (surface->getMenuState(), Surface::menuOpen);
    EXPECT_EQ (surface->getMenuBox()->getAlpha(), 1.0f);

    // Hover over 150 % for the picture.
    auto* hovered = &rowFor (150);
    hovered->mouseEnter (mouseEventFor (*hovered));
    // 250 ms of hover brings the row's hover value to 1.
    clock.advance (250);
    hovered->timerCallback();
    EXPECT_EQ (hovered->getHoverValue(), 1.0f);

    kiro::test::writeSnapshot (surface->createComponentSnapshot (surface->getLocalBounds()), "rescale/menu-open");
    // The detail snapshot crops the menu corner and renders it at twice the size.
    kiro::test::writeSnapshot (surface->createComponentSnapshot ({ 600, 250, 232, 230 }, true, 2.0f), "rescale/menu-open-detail");
}

TEST_F (SurfaceInWindow, OnADisplayTooSmallForTheLargeStepsTheMenuListsOnlyTheOthers)
{
    openConfirmed();
    // The host shows the editor at twice its size: 150 % would need 2496 px.
    wrapper.setTransform (juce::AffineTransform::scale (2.0f));
    surface->showMenu();

    std::vector<int> steps;
    for (const auto& row : surface->getMenu()->getRows())
        steps.push_back (row->getPercent());
    EXPECT_EQ (steps, (std::vector<int> { 75, 100 }));
}

TEST_F (SurfaceInWindow, ChoosingARowClosesTheMenuAndAsksForItsStep)
{
    openConfirmed();
    surface->showMenu();
    finishMenuFade();

    rowFor (150).clicked();
    // Choosing a row starts the fade-out, closes the button's menu state and requests 1248x720 at
    // once.
    EXPECT_EQ (surface->getMenuState(), Surface::menuFadingOut);
    EXPECT_FALSE (surface->getResizeButton().isMenuOpen());
    EXPECT_EQ (surface->getPendingPercent(), 150);
    EXPECT_EQ (requests.back(), Size (1248, 720));

    // A click during the fade-out reaches nothing.
    const auto requestCount = requests.size();
    rowFor (200).clicked();
    // During the fade-out the click adds no request and leaves the pending step at 150.
    EXPECT_EQ (requests.size(), requestCount);
    EXPECT_EQ (surface->getPendingPercent(), 150);

    finishMenuFade();
    EXPECT_EQ (surface->getMenuState(), Surface::menuClosed);
    EXPECT_EQ (surface->getMenuBox(), nullptr);
    // Once the menu has closed, no modal component is left behind.
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}

TEST_F (SurfaceInWindow, EscapeOrAClickOutsideClosesTheMenuWithAFade)
{
    openConfirmed();
    surface->showMenu();
    finishMenuFade();

    // Only escape is taken; other keys pass through unused.
    EXPECT_FALSE (surface->getMenuBox()->keyPressed (juce::KeyPress ('a')));
    EXPECT_TRUE (surface->getMenuBox()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (surface->getMenuState(), Surface::menuFadingOut);

    // The box leaves its modal state once the closing key or click is done with.
    kiro::test::pumpMessages (20);
    EXPECT_FALSE (surface->getMenuBox()->isCurrentlyModal (false));

    tick (8, 16);
    // 128 ms into the fade-out the alpha is about 1 − 128 / 250.
    EXPECT_NEAR (surface->getMenuBox()->getAlpha(), 1.0f - 128.0f / 250.0f, 0.01f);
    finishMenuFade();
    EXPECT_EQ (surface->getMenuBox(), nullptr);

    surface->showMenu();
    finishMenuFade();
    // inputAttemptWhenModal stands in for a click outside the box.
    surface->getMenuBox()->inputAttemptWhenModal();
    EXPECT_EQ (surface->getMenuState(), Surface::menuFadingOut);

    // Opening again during the fade-out reuses the box.
    auto* box = surface->getMenuBox();
    // Opening during the fade-out turns the same box back to fading in instead of making a new
    // one.
    surface->showMenu();
    EXPECT_EQ (surface->getMenuBox(), box);
    EXPECT_EQ (surface->getMenuState(), Surface::menuFadingIn);
}

TEST_F (SurfaceInWindow, TheResizeButtonDoesNothingWhileARequestIsPending)
{
    openConfirmed();
    hostFollows = false;
    // The host does not follow, so 150 % stays pending when the button is clicked.
    surface->setScale (150, true);

    surface->getResizeButton().clicked();
    EXPECT_EQ (surface->getMenuBox(), nullptr);
    EXPECT_EQ (surface->getMenuState(), Surface::menuClosed);
}

TEST_F (SurfaceInWindow, AReleaseOverTheButtonAfterAPressElsewhereOpensNothing)
{
    openConfirmed();
    auto& button = surface->getResizeButton();
    // A mouse-up with no mouse-down on the button must not open the menu.
    button.mouseUp (mouseEventFor (button));
    EXPECT_EQ (surface->getMenuBox(), nullptr);
}

TEST_F (SurfaceInWindow, AnEmptySurfaceKeepsItsLastScale)
{
    openConfirmed();
    // The host resizes to 1248x720, which scales the content by 1.5.
    resizeHost (1248, 720);
    const auto before = surface->getContent()->getTransform();
    EXPECT_FLOAT_EQ (before.mat00, 1.5f);

    for (const auto& bounds : { juce::Rectangle<int> (0, 0, 0, 720), juce::Rectangle<int> (0, 0, 1248, 0), juce::Rectangle<int>() })
    {
        // Zero-width, zero-height and empty bounds must keep the last 1.5 scale. A zero scale
        // would make the transform singular.
        surface->setBounds (bounds);
        const auto t = surface->getContent()->getTransform();
        EXPECT_EQ (t.mat00, before.mat00);
        EXPECT_EQ (t.mat11, before.mat11);
        EXPECT_FALSE (t.isSingularity());
    }
}

TEST_F (SurfaceInWindow, AClickActionThatDeletesItsOwnRowRunsToItsEnd)
{
    openConfirmed();
    surface->showMenu();
    finishMenuFade();

    bool finished = false;
    auto* row = &rowFor (75);
    // The action destroys the menu, which deletes this row together with the function being run.
    // The captured string is read afterwards.
    row->onActivate = [this, &finished, marker = std::string (64, 'x')]
    {
        surface->destroyMenu(); // deletes the row and its click action
        finished = marker.size() == 64;
    };
    row->clicked();

    // finished is true only if the captured marker could still be read after destroyMenu.
    EXPECT_TRUE (finished);
    EXPECT_EQ (surface->getMenuBox(), nullptr);
}

TEST_F (SurfaceInWindow, AResizedContentIsScaledAgainFromItsNewSize)
{
    openConfirmed();
    // A content resize is followed by a request at the new size.
    surface->getContent()->setSize (416, 240);
    EXPECT_EQ (requests.back(), Size (416, 240));
    // The button keeps its 8 px and 6 px margins: 416 − 8 − 28 = 380 and 240 − 6 − 28 = 206.
    EXPECT_EQ (surface->getResizeButton().getBounds(), juce::Rectangle<int> (380, 206, 28, 28));
}

TEST (ResizeButton, BrightensOverAQuarterSecondWhileTheMenuIsOpen)
{
    TovUI::ManualUiClock clock;
    const TovUI::ScopedUiClock scope (clock);
    tovRescale::ResizeButton button;
    button.setSize (28, 28);
    EXPECT_EQ (button.getName(), "Interface size");
    EXPECT_EQ (button.getTooltip(), "Interface size");
    EXPECT_FALSE (button.getWantsKeyboardFocus());

    const auto paint = [&button] (juce::Graphics& g, int x)
    {
        const auto image = button.createComponentSnapshot (button.getLocalBounds(), true, 4.0f);
        g.drawImageAt (image, x, 0);
    };

    // Each button snapshot is 112 px (28 px at 4x). The sheet holds two of them with a 16 px gap.
    juce::Image sheet (juce::Image::ARGB, 112 * 2 + 16, 112, true, juce::SoftwareImageType());
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xFF383838));
    paint (g, 0);

    button.setMenuOpen (true);
    clock.advance (128);
    button.timerCallback();
    // Halfway through the quarter second the hover value is about 0.512.
    EXPECT_NEAR (button.getHoverValue(), 128.0f / 250.0f, 0.01f);
    clock.advance (128);
    button.timerCallback();
    EXPECT_EQ (button.getHoverValue(), 1.0f);
    // When the value reaches 1 the button stops its own timer.
    EXPECT_FALSE (button.isTimerRunning());
    paint (g, 112 + 16);

    // The lit icon is brighter than the idle one.
    const auto brightest = [&sheet] (int x0)
    {
        float most = 0.0f;
        for (int y = 0; y < 112; ++y)
            for (int x = x0; x < x0 + 112; ++x)
                most = juce::jmax (most, sheet.getPixelAt (x, y).getBrightness());
        return most;
    };
    EXPECT_GT (brightest (128), brightest (0) + 0.05f);
    kiro::test::writeSnapshot (sheet, "rescale/resize-button");
}

TEST_F (SurfaceInWindow, AStepThatNoLongerFitsIsLoweredOnce)
{
    openConfirmed();
    surface->setScale (150, true);
    tick (2);
    ASSERT_EQ (surface->getCurrentPercent(), 150);
    surface->showMenu();

    // As if moved to a display where the window is shown twice as large.
    wrapper.setTransform (juce::AffineTransform::scale (2.0f));
    const auto requestCount = requests.size();
    tick();
    // One tick is enough to lower the step to 100 % (832x480) and to close the open menu.
    EXPECT_EQ (requests.size(), requestCount + 1);
    EXPECT_EQ (requests.back(), Size (832, 480));
    EXPECT_EQ (surface->getMenuState(), Surface::menuFadingOut);

    // Not again while it still does not fit.
    tick (12);
    // The first lowering request is skipped, and none of the later twelve ticks asks for 832x480
    // again.
    EXPECT_TRUE (std::none_of (requests.begin() + (long) requestCount + 1, requests.end(),
                               [] (Size s) { return s == Size (832, 480); }));
}
