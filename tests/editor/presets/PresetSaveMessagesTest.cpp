/*
 * Checks the title and message that presetSaveFailureMessage returns for each save result code.
 * Code 1 asks for another name; codes 2 to 6 share "Preset not saved" with a retry hint. Code 7 is
 * "Save Failed" with the hint, while 8 and -1 give "Save Failed" with an empty message.
 */
#include "editor/presets/PresetSaveMessages.h"

#include <gtest/gtest.h>

TEST (PresetSaveMessages, EachResultCodeHasItsTitleAndMessage)
{
    const juce::String rename ("This preset name can't be used. Please choose another name.");
    const juce::String retry ("We couldn't save your preset. Please try again.");

    struct Case { int code; juce::String title, message; };
    const Case cases[] { { 1, "Invalid Name", rename },   { 2, "Preset not saved", retry }, { 3, "Preset not saved", retry },
                         { 4, "Preset not saved", retry }, { 5, "Preset not saved", retry }, { 6, "Preset not saved", retry },
                         { 7, "Save Failed", retry },      { 8, "Save Failed", {} },          { -1, "Save Failed", {} } };

    for (const auto& c : cases)
    {
        const auto text = kiro::presetSaveFailureMessage (c.code);
        // Streaming the code into the failure output names the code that failed.
        EXPECT_EQ (text.title, c.title) << c.code;
        EXPECT_EQ (text.message, c.message) << c.code;
    }
}
