#include "E2EFixture.h"

#include "editor/EditorLayout.h"
#include "tests/support/GestureCounter.h"

namespace kiro::e2e
{
namespace
{
    class CaptionEntry : public PluginWindowWithKeyboard
    {
    protected:
        /** Drags the Drive fader, so that its caption shows the value for a while. */
        void dragDrive (int pixelsUp)
        {
            const auto before = parameterValue ("drive");
            const auto fader = designPointOf ("driveSlider");
            input::drag (window->toScreen (fader), window->toScreen (fader - juce::Point<int> { 0, pixelsUp }));
            ASSERT_TRUE (waitUntil ([&] { return parameterValue ("drive") != before; }, 3000));
            pump (400); // the name fades out, the value in
        }

        /** White pixels of the caption: its text, or only the caret of an empty field. */
        int captionInk()
        {
            const auto caption = kiro::layout::toRectangle (kiro::layout::boundsOf ("driveLabel"));
            const auto image = window->capture().getClippedImage (caption);
            int ink = 0;
            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                    ink += isNearColour (image.getPixelAt (x, y), 0xffffffff, 60) ? 1 : 0;
            return ink;
        }

        /** Double-clicks the caption and waits for its empty text field. */
        void openField()
        {
            const auto showing = captionInk();
            input::doubleClick (window->toScreen (designPointOf ("driveLabel")));
            ASSERT_TRUE (waitUntil ([&] { return captionInk() < showing / 3; }, 3000))
                << "no empty field: " << captionInk() << " of " << showing << " white pixels";
        }
    };
} // namespace

// Right after a drag the caption shows the value, a number: leaving its field
// without Return must neither set that number nor tell the host anything.
TEST_F (CaptionEntry, EscapeOrAClickElsewhereLeavesDriveAndTheHostAlone)
{
    // Each drag ends elsewhere, so that each moves the fader.
    for (const auto& [way, pixelsUp] : { std::pair { "Escape", 37 }, std::pair { "click", 61 } })
    {
        SCOPED_TRACE (way);
        dragDrive (pixelsUp);
        ASSERT_FALSE (HasFatalFailure());
        const auto before = parameterValue ("drive");
        test::GestureCounter record (*plugin.parameter ("drive"));

        openField();
        ASSERT_FALSE (HasFatalFailure());
        screen::save (window->capture(), juce::String ("caption-field-before-") + way);
        if (juce::String (way) == "Escape")
            input::key ("Escape");
        else
            window->clickAt (emptyPlace);
        pump (400);

        screen::save (window->capture(), juce::String ("caption-after-") + way);
        EXPECT_EQ (parameterValue ("drive"), before);
        EXPECT_EQ (record.begins, 0);
        EXPECT_EQ (record.changes, 0);
    }

    // Return with a number sets it as one gesture.
    test::GestureCounter record (*plugin.parameter ("drive"));
    openField();
    ASSERT_FALSE (HasFatalFailure());
    input::type ("25");
    input::key ("Return");
    EXPECT_TRUE (waitUntil ([&] { return std::abs (parameterValue ("drive") - 0.25f) < 1.0e-4f; }, 3000))
        << parameterValue ("drive");
    EXPECT_EQ (record.begins, 1);
    EXPECT_EQ (record.ends, 1);
}
} // namespace kiro::e2e
