/*
 * Shows the content scaled to the editor's size, asks the host for new sizes through the resize
 * callback, and runs the scale menu. setScale picks a fitting step and requests its size. The 200
 * ms timer then waits until the host's window shows that size on two ticks before adopting it, and
 * saving it if asked; after 1.5 s it stops waiting. The same timer fades the menu box at 16 ms
 * ticks and steps the scale down once when the window no longer fits its display. The menu box and
 * rows are kept for reuse while the fitting steps stay the same.
 */
#include "ui/rescale/Surface.h"

#include "ui/rescale/ScaleSettings.h"
#include "ui/rescale/ScaleSteps.h"
#include "ui/support/UiClock.h"

#include <cmath>

namespace tovRescale
{
namespace
{
constexpr int idleTimerMs = 200;
constexpr int fadeTimerMs = 16;
constexpr double menuFadeMs = 250.0;
// How long a requested size may go unconfirmed before the surface stops waiting and falls back to
// what is shown.
constexpr juce::uint32 giveUpAfterMs = 1500;
constexpr int rowHeight = 32;
constexpr int menuWidth = 80;

// True when any modal component other than allowed is up; with allowed null, any modal component
// counts.
bool isAnotherComponentModal (const juce::Component* allowed)
{
    auto& modal = *juce::ModalComponentManager::getInstance();

    for (int i = 0; i < modal.getNumModalComponents(); ++i)
        if (modal.getModalComponent (i) != allowed)
            return true;

    return false;
}
} // namespace

Surface::Surface (std::unique_ptr<juce::Component> contentToShow,
                  const juce::String& productName,
                  const juce::Font& rowFont,
                  ResizeCallback onResize)
    : content (std::move (contentToShow)),
      settingsName ("Rescale-" + productName),
      font (rowFont),
      resizeCallback (std::move (onResize))
{
    if (content != nullptr)
    {
        addAndMakeVisible (*content);
        content->setTopLeftPosition (0, 0);
        contentWidth = content->getWidth();
        contentHeight = content->getHeight();
        // Listening to the content lets a change of its size rebuild the menu and request the new
        // scaled size.
        content->addComponentListener (this);
    }

    addAndMakeVisible (resizeButton);
    // A toggle: while the menu is fading in or open a click closes it, and in any other state, a
    // fade-out included, it tries to open.
    resizeButton.onActivate = [this]
    {
        if (menuState == menuFadingIn || menuState == menuOpen)
            closeMenu();
        else
            showMenu();
    };

    // Read once here; each step adopted later updates it in memory.
    storedPercent = readStoredPercent (settingsName);
    startTimer (idleTimerMs);
}

Surface::~Surface()
{
    stopTimer();
    // The menu box listens to this surface and uses menuLook, so it is taken down first.
    destroyMenu();

    if (content != nullptr)
        content->removeComponentListener (this);

    content.reset();
}

void Surface::resized()
{
    applyTransforms();
}

void Surface::applyTransforms()
{
    // Content with no size gives no ratio to scale by, so nothing is transformed.
    if (content == nullptr || contentWidth <= 0 || contentHeight <= 0)
        return;

    // The smaller ratio keeps the whole content visible; a 1248 x 700 editor over 832 x 480
    // content gives min(1.458, 1.5) = 1.458.
    const auto scale = juce::jmin ((double) getHeight() / (double) contentHeight,
                                   (double) getWidth() / (double) contentWidth);

    // An empty surface would give a singular transform and NaN mouse positions.
    if (! (scale > 0.0) || ! std::isfinite (scale))
        return;

    const auto transform = juce::AffineTransform::scale ((float) scale);
    content->setTransform (transform);
    resizeButton.setTransform (transform);
    // In content coordinates, so the button scales with the content; it sits 8 px from the right
    // edge and 6 px from the bottom.
    resizeButton.setBounds (contentWidth - 36, contentHeight - 34, 28, 28);
}

bool Surface::fitsDisplay (int percent) const
{
    // Without a window or a display to measure against, every step counts as fitting.
    if (! isShowing() || getPeer() == nullptr)
        return true;

    const auto screenArea = getScreenBounds();

    if (screenArea.isEmpty())
        return true;

    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (screenArea);

    if (display == nullptr || ! display->totalArea.intersects (screenArea))
        return true;

    // Screen pixels per surface pixel; a surface 832 wide shown 1040 wide gives 1.25.
    const auto shownScale = getWidth() < 1 ? 1.0 : (double) screenArea.getWidth() / (double) getWidth();
    return stepFitsUserArea (display->userArea, percent, contentWidth, contentHeight, shownScale);
}

void Surface::setScale (int requestedPercent, bool save)
{
    const auto chosen = chooseScaleStep (requestedPercent, [this] (int step) { return fitsDisplay (step); });

    pendingPercent = chosen;
    saveOnConfirm = save;
    // A new request must be seen on two fresh ticks, and this time starts the 1.5 s wait.
    seenOnce = false;
    requestTimeMs = TovUI::nowMs();
    requestSize (chosen);
}

void Surface::requestSize (int percent)
{
    const auto size = scaledSize (contentWidth, contentHeight, percent);

    if (resizeCallback)
        resizeCallback (size.x, size.y);
}

// Returns the step whose scaled size the editor has and the host's window also shows to within a
// pixel, or 0 when no step matches or there is no host window.
int Surface::scaleMatchingEditorSize() const
{
    auto* editor = getParentComponent();

    // The editor must have a parent of its own and a peer before its shown area can be measured.
    if (editor == nullptr || editor->getParentComponent() == nullptr || getPeer() == nullptr)
        return 0;

    const auto* topLevel = editor->getTopLevelComponent();
    // Only what the host's window shows: a host that refused the size keeps
    // its window small while the editor itself has already grown.
    const auto shown = topLevel->getLocalArea (editor, editor->getLocalBounds()).getIntersection (topLevel->getLocalBounds());

    for (const auto step : scaleSteps)
    {
        const auto width = contentWidth * step / 100;
        const auto height = step * contentHeight / 100;

        // At 150 % with 832 x 480 content, the editor must be exactly 1248 x 720 and the shown
        // part between 1247 and 1249 wide and 719 and 721 high.
        if (editor->getWidth() == width && editor->getHeight() == height
            && std::abs (shown.getWidth() - width) <= 1 && std::abs (shown.getHeight() - height) <= 1)
            return step;
    }

    return 0;
}

void Surface::timerCallback()
{
    // A surface that is no longer showing drops its menu and goes back to idle ticks.
    if (menuBox != nullptr && ! isShowing())
    {
        destroyMenu();
        startTimer (idleTimerMs);
    }

    if (menuBox != nullptr && (menuState == menuFadingIn || menuState == menuFadingOut))
    {
        // Linear over 250 ms, starting from the alpha the box had when the fade began.
        const auto t = juce::jlimit (0.0, 1.0, (TovUI::nowHighResolutionMs() - menuFadeStartMs) / menuFadeMs);
        menuBox->setAlpha (menuFadeFrom + (menuFadeTo - menuFadeFrom) * (float) t);

        if (t >= 1.0)
        {
            if (menuState == menuFadingOut)
                destroyMenu();
            else
                menuState = menuOpen;

            // The fade is finished, so the timer returns to the slow idle rate.
            startTimer (idleTimerMs);
        }
    }

    // The box has left its modal state without closeMenu, so the menu state is brought back in
    // line.
    if (menuState == menuOpen && menuBox != nullptr && ! menuBox->isCurrentlyModal (false))
        closeMenu();

    if (! isShowing() || getPeer() == nullptr)
        return;

    const auto shownPercent = scaleMatchingEditorSize();

    if (pendingPercent != 0)
    {
        if (shownPercent == pendingPercent)
        {
            // The host's window must hold the size on two ticks in a row.
            if (! seenOnce)
            {
                seenOnce = true;
                return;
            }

            // The adopted step also becomes the stored one in memory, whether or not it is written
            // to disk.
            currentPercent = storedPercent = shownPercent;
            pendingPercent = 0;

            if (saveOnConfirm)
                writeStoredPercent (settingsName, currentPercent);

            saveOnConfirm = false;
        }
        else
        {
            // A mismatch restarts the two-tick count.
            seenOnce = false;

            if (TovUI::elapsedMs (TovUI::nowMs(), requestTimeMs) < giveUpAfterMs)
                return;

            // On giving up, the surface falls back to the step the window shows, if any, else the
            // last adopted one, and requests it again so the editor and the window agree.
            pendingPercent = 0;
            saveOnConfirm = false;

            if (shownPercent != 0)
                currentPercent = shownPercent;

            if (currentPercent != 0)
                requestSize (currentPercent);
        }
    }
    else if (shownPercent != 0)
    {
        // With nothing pending, sizes that the host sets itself are followed when they match a
        // step.
        currentPercent = shownPercent;
    }

    if (currentPercent > scaleSteps.front() && ! fitsDisplay (currentPercent) && ! steppedDown)
    {
        // Lowered once, e.g. after a move to a smaller display; never raised on its own.
        steppedDown = true;
        closeMenu();
        setScale (currentPercent, false);
        return;
    }

    // Once the current step fits again, a later move to a smaller display can step down again.
    if (currentPercent != 0 && fitsDisplay (currentPercent))
        steppedDown = false;
}

void Surface::componentMovedOrResized (juce::Component& component, bool, bool wasResized)
{
    if (&component == menuBox.get())
    {
        // Any move of the box is replaced by the fixed position beside the resize button.
        positionMenu();
        return;
    }

    if (&component != content.get() || ! wasResized)
        return;

    // Only a real change of size counts; the same size again keeps the menu and the scale.
    if (content->getWidth() == contentWidth && content->getHeight() == contentHeight)
        return;

    contentWidth = content->getWidth();
    contentHeight = content->getHeight();
    destroyMenu();
    startTimer (idleTimerMs);
    // Re-requests the step in flight, else the shown one, else the stored one, and keeps whether
    // the result should be saved.
    setScale (pendingPercent != 0 ? pendingPercent : (currentPercent != 0 ? currentPercent : storedPercent), saveOnConfirm);
    applyTransforms();
}

void Surface::showMenu()
{
    // No menu opens while a size change awaits confirmation or while another component is modal.
    if (pendingPercent != 0 || isAnotherComponentModal (menuBox.get()))
        return;

    if (menuState == menuFadingIn || menuState == menuOpen || content == nullptr)
        return;

    const auto steps = stepsForMenu ([this] (int step) { return fitsDisplay (step); });

    // Rebuilt only when the fitting steps have changed; otherwise the hidden box and its rows are
    // reused.
    if (menuBox == nullptr || menu == nullptr || ! menu->hasRowsFor (steps))
        buildMenu (steps);

    for (const auto& row : menu->getRows())
    {
        row->setCurrent (row->getPercent() == currentPercent);
        row->setEnabled (fitsDisplay (row->getPercent()));
    }

    menuBox->setInterceptsMouseClicks (true, true);
    menuBox->setVisible (true);

    // Reopening before closeMenu's delayed exit runs finds the box still modal, and that exit then
    // sees the new state and does nothing.
    if (! menuBox->isCurrentlyModal (false))
        menuBox->enterModalState (true, nullptr, false);

    menuState = menuFadingIn;
    resizeButton.setMenuOpen (true);
    fadeMenuTo (1.0f);
}

void Surface::buildMenu (const std::vector<int>& steps)
{
    destroyMenu();

    menu = std::make_unique<Menu>();
    // 8 px of padding, 4 above the first row and 4 below the last; 4 steps give 136 px.
    menu->setSize (menuWidth, (int) steps.size() * rowHeight + 8);

    for (size_t i = 0; i < steps.size(); ++i)
    {
        const auto step = steps[i];
        auto row = std::make_unique<Row> (step, font);
        row->setCurrent (step == currentPercent);
        row->setRoundedCorners (i == 0, i + 1 == steps.size());
        row->setBounds (0, 4 + rowHeight * (int) i, menuWidth, rowHeight);
        row->setEnabled (fitsDisplay (step));
        // Ignores clicks while the menu fades out, and tests the fit again before saving the
        // chosen step.
        row->onActivate = [weak = SafePointer<Surface> (this), step]
        {
            auto* surface = weak.getComponent();
            if (surface == nullptr || ! (surface->menuState == menuFadingIn || surface->menuState == menuOpen))
                return;

            surface->closeMenu();

            if (surface = weak.getComponent(); surface != nullptr && surface->fitsDisplay (step))
                surface->setScale (step, true);
        };
        menu->addRow (std::move (row));
    }

    // The box's parent is the content, so the content's transform scales it and it is placed in
    // content coordinates.
    menuBox = std::make_unique<MenuBox> (*this, *menu, resizeButton.getBounds(), content.get());
    menuBox->setLookAndFeel (&menuLook);
    menuBox->setArrowSize (0.0f);
    menuBox->addComponentListener (this);
    positionMenu();
    // Starts fully transparent so that showMenu's fade can raise it.
    menuBox->setAlpha (0.0f);
}

void Surface::closeMenu()
{
    if (menuBox == nullptr || ! (menuState == menuFadingIn || menuState == menuOpen))
        return;

    menuState = menuFadingOut;
    // Clicks pass through the box while it fades out.
    menuBox->setInterceptsMouseClicks (false, false);
    resizeButton.setMenuOpen (false);
    fadeMenuTo (0.0f);

    // Left later, so that the click or key that closes the menu is consumed by it.
    juce::MessageManager::callAsync ([weak = SafePointer<Surface> (this)]
    {
        if (auto* surface = weak.getComponent(); surface != nullptr && surface->menuState == menuFadingOut
                                                  && surface->menuBox != nullptr)
            surface->menuBox->exitModalState (0);
    });
}

void Surface::fadeMenuTo (float targetAlpha)
{
    if (menuBox == nullptr)
        return;

    menuFadeFrom = menuBox->getAlpha();
    menuFadeTo = targetAlpha;
    menuFadeStartMs = TovUI::nowHighResolutionMs();
    startTimer (fadeTimerMs);
}

void Surface::destroyMenu()
{
    if (menuBox != nullptr)
    {
        menuBox->removeComponentListener (this);
        menuBox->setLookAndFeel (nullptr);
        // Leaves the modal state at once, unlike the delayed exit in closeMenu.
        menuBox->exitModalState (0);
        menuBox->setVisible (false);
        menuBox.reset();
        menu.reset();
    }

    menuState = menuClosed;
    resizeButton.setMenuOpen (false);
}

void Surface::positionMenu()
{
    if (menuBox == nullptr)
        return;

    // The right edge sits 4 px left of the button and the bottom 8 px above the content's; 832 x
    // 480 content with 4 rows puts the 136 px box at x 712, y 336.
    menuBox->setBounds (resizeButton.getX() - 84, contentHeight - menuBox->getHeight() - 8,
                        menuWidth, menuBox->getHeight());
}
} // namespace tovRescale
