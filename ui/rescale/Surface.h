#pragma once

#include "ui/rescale/Menu.h"
#include "ui/rescale/MenuBox.h"
#include "ui/rescale/MenuLook.h"
#include "ui/rescale/ResizeButton.h"
#include "ui/rescale/Row.h"

#include <functional>
#include <memory>
#include <vector>

namespace tovRescale
{
/** Shows a content component of fixed design size scaled to fill itself,
    with a resize button in the content's bottom-right corner that opens a
    menu of the scale steps fitting the current display. A chosen step is
    asked of the host through the resize callback; it counts, and is stored
    in the settings file, only once the wrapper editor has shown that size on
    two consecutive ticks. A host that does not follow within 1500 ms gets
    the last confirmed size asked again. Message thread only. */
class Surface final : public juce::Component,
                      public juce::Timer,
                      private juce::ComponentListener
{
public:
    using MenuLook = tovRescale::MenuLook;
    using ResizeButton = tovRescale::ResizeButton;
    using Row = tovRescale::Row;
    using Menu = tovRescale::Menu;
    using MenuBox = tovRescale::MenuBox;

    using ResizeCallback = std::function<void (int width, int height)>;

    enum MenuState
    {
        menuClosed = 0,
        menuFadingIn = 1,
        menuOpen = 2,
        menuFadingOut = 3
    };

    /** Reads the stored step from the settings file "Rescale-<product>";
        writes nothing. */
    Surface (std::unique_ptr<juce::Component> content,
             const juce::String& productName,
             const juce::Font& rowFont,
             ResizeCallback resizeCallback);
    ~Surface() override;

    /** Asks for the largest step not above the request that fits the display
        (75 when none does). With save set, the step is written to the
        settings file once the host has confirmed it. */
    void setScale (int requestedPercent, bool saveOnConfirm);

    /** True when the content at this percent fits the display the surface is
        on, or when there is no display to ask (not yet shown). */
    bool fitsDisplay (int percent) const;

    /** The step the wrapper editor is now shown at, 0 when none. */
    int scaleMatchingEditorSize() const;

    void showMenu();
    void closeMenu();
    void destroyMenu();
    void positionMenu();
    void fadeMenuTo (float targetAlpha);

    void resized() override;
    void timerCallback() override;

    juce::Component* getContent() const noexcept       { return content.get(); }
    ResizeButton& getResizeButton() noexcept            { return resizeButton; }
    Menu* getMenu() const noexcept                      { return menu.get(); }
    MenuBox* getMenuBox() const noexcept                { return menuBox.get(); }
    int getMenuState() const noexcept                   { return menuState; }
    int getStoredPercent() const noexcept               { return storedPercent; }
    int getCurrentPercent() const noexcept              { return currentPercent; }
    int getPendingPercent() const noexcept              { return pendingPercent; }
    const juce::String& getSettingsName() const noexcept { return settingsName; }

private:
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;

    void applyTransforms();
    void buildMenu (const std::vector<int>& steps);
    void requestSize (int percent);

    MenuLook menuLook;
    std::unique_ptr<juce::Component> content;
    const juce::String settingsName;
    const juce::Font font;
    const ResizeCallback resizeCallback;
    ResizeButton resizeButton;

    int menuState = menuClosed;
    float menuFadeFrom = 0.0f;
    float menuFadeTo = 0.0f;
    double menuFadeStartMs = 0.0;
    std::unique_ptr<Menu> menu;
    std::unique_ptr<MenuBox> menuBox;

    int storedPercent = 100;
    int currentPercent = 0;
    int pendingPercent = 0;
    int contentWidth = 0;
    int contentHeight = 0;
    bool saveOnConfirm = false;
    bool seenOnce = false;
    bool steppedDown = false;
    juce::uint32 requestTimeMs = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Surface)
};
} // namespace tovRescale
