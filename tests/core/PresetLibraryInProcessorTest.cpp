#include "core/KIROAudioProcessor.h"

#include <gtest/gtest.h>

TEST (PresetLibraryInProcessor, LivesInTheUsersApplicationDataFolder)
{
    const KIROAudioProcessor processor;
    ASSERT_NE (processor.presetLibrary, nullptr);

    const auto expected = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                              .getChildFile ("Tovrin/KIRO/Presets");
    EXPECT_EQ (processor.presetLibrary->presetsFolder, expected);
    EXPECT_TRUE (expected.getChildFile ("User").isDirectory());
    EXPECT_TRUE (expected.getChildFile ("Factory/Default.tov").existsAsFile());
    EXPECT_TRUE (expected.getChildFile (".Tovrin-shipped-presets-v1.txt").existsAsFile());
}
