/*
 * Checks how kiro::applicationDataFolderFor picks a settings root from an XDG config value and a
 * home folder, using table cases plus the case of no home at all.
 */
#include "core/AppDataFolder.h"

#include <gtest/gtest.h>

TEST (AppDataFolder, HonoursAnAbsoluteXdgConfigHomeElseFallsBackToDotConfig)
{
    const juce::File home ("/home/someone");

    struct Case
    {
        const char* name;
        const char* xdgConfigHome;
        juce::File expected;
    };

    const Case cases[] {
        { "absolute", "/data/config", juce::File ("/data/config") },
        { "trailing separator", "/data/config/", juce::File ("/data/config") },
        { "unset", "", home.getChildFile (".config") },
        { "relative", "config", home.getChildFile (".config") },
        { "home-relative is not absolute", "~/config", home.getChildFile (".config") },
    };

    for (const auto& c : cases)
    {
        // SCOPED_TRACE tags a failure with its case name, so a failing row is identifiable while
        // the other rows still run.
        SCOPED_TRACE (c.name);
        EXPECT_EQ (kiro::applicationDataFolderFor (c.xdgConfigHome, home), c.expected);
    }
}

TEST (AppDataFolder, IsEmptyWithoutAHomeToFallBackOn)
{
    EXPECT_EQ (kiro::applicationDataFolderFor ({}, {}), juce::File());
    EXPECT_EQ (kiro::applicationDataFolderFor ("/data/config", {}), juce::File ("/data/config"));
}
