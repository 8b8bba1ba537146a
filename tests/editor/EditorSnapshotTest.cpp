/*
 * Renders editors built on fresh processors into images and writes snapshots of the default
 * settings, the open info panel and each compressor type. It also checks the default size of 832
 * by 480, and compares one bare background pixel across the four types.
 */
#include "EditorTestSupport.h"

#include "parameters/ParameterIds.h"
#include "support/Snapshots.h"

namespace
{
juce::Image snapshotOf (KIROAudioProcessorEditor& editor)
{
    // Renders the editor's whole area at scale 1, clipped to its bounds.
    return editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
}

juce::Colour pixelAt (const juce::Image& image, juce::Point<int> point)
{
    return image.getPixelAt (point.x, point.y);
}
} // namespace

TEST (EditorSnapshot, DefaultSettings)
{
    KIROAudioProcessor processor;
    KIROAudioProcessorEditor editor (processor);

    const auto image = snapshotOf (editor);
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), 832);
    EXPECT_EQ (image.getHeight(), 480);
    EXPECT_TRUE (kiro::test::writeSnapshot (image, "editor/editor-default"));
}

TEST (EditorSnapshot, InfoPanelOpen)
{
    KIROAudioProcessor processor;
    // Set before construction so the editor opens with the panel shown.
    processor.uiInfoPanelVisible = true;
    KIROAudioProcessorEditor editor (processor);
    EXPECT_TRUE (kiro::test::writeSnapshot (snapshotOf (editor), "editor/editor-info-panel"));
}

TEST (EditorSnapshot, EachCompressorTypeTintsTheBackground)
{
    // A point of bare panel, away from every control and engraving.
    const juce::Point<int> bare { 300, 450 };
    juce::Colour plain;

    for (int type = 0; type < 4; ++type)
    {
        SCOPED_TRACE (type);
        KIROAudioProcessor processor;
        auto* mode = processor.parameterState.getParameter (kiro::ids::mode);
        // Each type is a real index from 0 to 3, converted to the normalized value the parameter
        // takes.
        mode->setValueNotifyingHost (mode->convertTo0to1 ((float) type));

        KIROAudioProcessorEditor editor (processor);
        const auto image = snapshotOf (editor);
        EXPECT_TRUE (kiro::test::writeSnapshot (image, "editor/editor-type-" + juce::String (type)));

        // Type 0 supplies the reference colour, and types 1 to 3 must each differ from it at that
        // point.
        if (type == 0)
            plain = pixelAt (image, bare);
        else
            EXPECT_NE (pixelAt (image, bare), plain);
    }
}
