#pragma once

#include "E2EHost.h"

#include <gtest/gtest.h>

#include <iostream>

namespace kiro::e2e
{
/** One plug-in instance with its own configuration folder; windows are
    opened by the test. */
class PluginInWindow : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (plugin.isLoaded()) << plugin.getError(); }
    void TearDown() override
    {
        // What the window showed when the test failed.
        if (HasFailure() && window != nullptr)
        {
            const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
            saveFailureImage (window->capture(), juce::String (test->test_suite_name()) + "." + test->name());
        }

        closeWindow();
    }

    /** Saves failed-<name>.png and prints its path on a line that run-e2e.sh lists. */
    static void saveFailureImage (const juce::Image& image, const juce::String& name)
    {
        if (const auto file = screen::save (image, "failed-" + name); file.existsAsFile())
            std::cout << "e2e: screenshot " << file.getFullPathName() << std::endl;
    }

    /** Opens the window and waits until the plug-in's view has the expected size. */
    void openWindow (juce::Point<int> expectedSize = { 832, 480 }, bool refuseResizes = false,
                     juce::Point<int> topLeft = { 40, 40 })
    {
        window = std::make_unique<PluginWindow> (plugin, topLeft, refuseResizes);
        ASSERT_TRUE (waitForPluginSize (expectedSize)) << "the plug-in's window is "
                                                         << window->pluginWindowBounds().toString();
        // The first frames are painted once the window is mapped.
        pump (300);
    }

    void closeWindow()
    {
        window.reset();
        pump (100);
    }

    bool waitForPluginSize (juce::Point<int> size, int timeoutMs = 10000)
    {
        return waitUntil ([&]
        {
            const auto bounds = window->pluginWindowBounds();
            return bounds.getWidth() == size.x && bounds.getHeight() == size.y;
        }, timeoutMs);
    }

    float parameterValue (const juce::String& id) const
    {
        auto* parameter = plugin.parameter (id);
        return parameter != nullptr ? parameter->getValue() : -1.0f;
    }

    /** Takes the mouse off the plug-in, so that no hover shows in a capture. */
    void moveMouseAway() const { input::moveTo ({ 2, 2 }); }

    ConfigFolder config; // before the plug-in: its presets go below it too
    integration::HostedPlugin plugin;
    std::unique_ptr<PluginWindow> window;
};

/** The window open and holding the keyboard, as after a click into it. */
class PluginWindowWithKeyboard : public PluginInWindow
{
protected:
    void SetUp() override
    {
        PluginInWindow::SetUp();
        if (HasFatalFailure())
            return;
        openWindow();
        window->clickAt (emptyPlace);
        window->focusKeyboard();
    }

    /** A place in the window where a click hits no control. */
    static constexpr juce::Point<int> emptyPlace { 300, 440 };
};

/** How many pixels of two equally sized images differ by more than the
    threshold (the sum of the red, green and blue differences). */
inline int countDifferentPixels (const juce::Image& a, const juce::Image& b, int threshold = 48)
{
    if (a.getBounds() != b.getBounds())
        return a.getWidth() * a.getHeight();

    int count = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            if (std::abs (p.getRed() - q.getRed()) + std::abs (p.getGreen() - q.getGreen())
                    + std::abs (p.getBlue() - q.getBlue()) > threshold)
                ++count;
        }

    return count;
}

inline bool isNearColour (juce::Colour c, juce::uint32 argb, int tolerance = 8)
{
    const auto target = juce::Colour (argb);
    return std::abs (c.getRed() - target.getRed()) <= tolerance && std::abs (c.getGreen() - target.getGreen()) <= tolerance
           && std::abs (c.getBlue() - target.getBlue()) <= tolerance;
}
} // namespace kiro::e2e
