/*
 * Checks the exact layout and keyboard behaviour of ConfirmContent and PresetNameContent. Expected
 * bounds follow from each content's width: 12-pixel side margins, a header cell sized by
 * headerWidth below, and a pair of 128-wide buttons with a 20-pixel gap, centred. The keyboard
 * tests build the name dialog through showDialog into a DialogParent, then feed keys with
 * deliverKey, which walks from the text field up through its parents as a window would. The result
 * callback records how many times it ran, the result code and the field's text. ContentFixture
 * installs the global look-and-feel for every test.
 */
#include "DialogTestSupport.h"

#include "ui/dialog/ConfirmContent.h"
#include "ui/dialog/DialogText.h"
#include "ui/dialog/PresetNameContent.h"
#include "ui/dialog/ShowDialog.h"
#include "ui/lookandfeel/EmbeddedTypefaces.h"
#include "ui/lookandfeel/ScopedGlobalLookAndFeel.h"

#include <gtest/gtest.h>

using TovDialog::ConfirmContent;
using TovDialog::PresetNameContent;

namespace
{
// Short enough to fit the minimum 180-pixel height with no scroll bar.
const juce::String shortMessage = "We couldn't save your preset. Please try again.";

juce::String longMessage()
{
    // Thirty repetitions need far more than the 360-pixel cap, which forces scrolling.
    return juce::String::repeatedString ("This message goes on and on so that it needs far more room than a dialog has. ", 30);
}

int headerWidth (const juce::String& text, int rowWidth)
{
    // Header cell width is the bold 16-point text width plus 10, capped at the row width. For
    // example, the row is 456 in the 480-wide confirm dialog.
    return juce::jmin (rowWidth, TovDialog::measureTextWidth (text, getMontserratBoldFont (16.0f)) + 10);
}

struct ContentFixture : ::testing::Test
{
    ScopedGlobalLookAndFeel lookAndFeel;
};

const juce::KeyPress escape (juce::KeyPress::escapeKey);
const juce::KeyPress plainReturn (juce::KeyPress::returnKey);
} // namespace

TEST_F (ContentFixture, ConfirmContentWithAShortMessageIs480By180WithThePartsInPlace)
{
    ConfirmContent content ("Preset not saved", shortMessage, "OK", "CANCEL");
    ASSERT_EQ (content.getBounds(), juce::Rectangle<int> (0, 0, 480, 180));

    // The row width is 456, that is 480 minus 12 on each side. The header starts at x 12 and the
    // title takes the rest of the row.
    const auto hw = headerWidth ("Tovrin  |", 456);
    EXPECT_EQ (content.getChildComponent (0)->getBounds(), juce::Rectangle<int> (12, 6, hw, 28));
    EXPECT_EQ (content.getTitleLabel().getBounds(), juce::Rectangle<int> (12 + hw, 6, 456 - hw, 28));
    // The message is 452 wide (480 minus 28) and 68 high (180 minus 112). The buttons sit at y 126
    // (46 + 68 + 12). Two buttons take 128 + 20 + 128 = 276, so the first is at (480 - 276) / 2 =
    // 102 and the second at 102 + 148 = 250.
    EXPECT_EQ (content.getMessage().getBounds(), juce::Rectangle<int> (14, 46, 452, 68));
    EXPECT_EQ (content.getConfirmButton().getBounds(), juce::Rectangle<int> (102, 126, 128, 32));
    EXPECT_EQ (content.getCancelButton().getBounds(), juce::Rectangle<int> (250, 126, 128, 32));
    EXPECT_FALSE (content.getMessage().getScrollBar().isVisible());
    EXPECT_TRUE (content.acceptsReturn());
}

TEST_F (ContentFixture, ConfirmContentGrowsWithItsMessageUpTo360AndThenScrolls)
{
    // Only checked to be positive, as a sanity check that the message measures a height at this
    // width.
    const auto oneMessageLine = ConfirmContent ("T", "x", "OK", "").getMessage().getHeightForWidth (452);

    const juce::String threeLines = "one\ntwo\nthree";
    ConfirmContent middle ("T", threeLines, "OK", "");
    // Height is the message height at width 452 plus 112, clamped to the range 180 to 360.
    EXPECT_EQ (middle.getHeight(), juce::jlimit (180, 360, middle.getMessage().getHeightForWidth (452) + 112));

    ConfirmContent tall ("T", longMessage(), "OK", "");
    // Clamped to 360, the message box is 360 - 112 = 248 high, the buttons move to 46 + 248 + 12 =
    // 306, and the scroll bar appears.
    EXPECT_EQ (tall.getBounds(), juce::Rectangle<int> (0, 0, 480, 360));
    EXPECT_EQ (tall.getMessage().getBounds(), juce::Rectangle<int> (14, 46, 452, 248));
    EXPECT_TRUE (tall.getMessage().getScrollBar().isVisible());
    EXPECT_EQ (tall.getConfirmButton().getY(), 306);
    EXPECT_GT (oneMessageLine, 0);
}

TEST_F (ContentFixture, ConfirmButtonTexts)
{
    // Texts are upper-cased, and an empty confirm text becomes OK. An empty cancel text hides the
    // cancel button, and the lone confirm button is centred at (480 - 128) / 2 = 176.
    const struct { const char* confirm; const char* cancel; const char* shownConfirm; const char* shownCancel; bool twoButtons; } cases[] = {
        { "Delete", "Cancel",  "DELETE",    "CANCEL", true },
        { "",       "",        "OK",        "",       false },
        { "OVERWRITE", "CANCEL", "OVERWRITE", "CANCEL", true },
        { "ok",     "",        "OK",        "",       false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.shownConfirm);
        ConfirmContent content ("Delete Preset", shortMessage, c.confirm, c.cancel);
        EXPECT_EQ (content.getConfirmButton().getButtonText(), c.shownConfirm);
        EXPECT_EQ (content.getCancelButton().isVisible(), c.twoButtons);

        if (c.twoButtons)
            EXPECT_EQ (content.getCancelButton().getButtonText(), c.shownCancel);
        else
            EXPECT_EQ (content.getConfirmButton().getBounds(), juce::Rectangle<int> (176, 126, 128, 32));
    }
}

TEST_F (ContentFixture, PresetNameContentFollowsTheWorkedExample)
{
    PresetNameContent content ("Save Preset", "Enter a name for the new preset", "My Preset");
    // The name dialog is 640 by 224, which gives a row of 616 (640 minus 12 on each side).
    ASSERT_EQ (content.getBounds(), juce::Rectangle<int> (0, 0, 640, 224));
    ASSERT_LE (content.getMessage().getHeightForWidth (616) + 12, 36);   // one line: m = 36

    // The header text here has a single space before the bar, unlike the two spaces used in the
    // confirm dialog.
    const auto hw = headerWidth ("Tovrin |", 616);
    EXPECT_EQ (content.getChildComponent (0)->getBounds(), juce::Rectangle<int> (12, 6, hw, 36));
    EXPECT_EQ (content.getTitleLabel().getBounds(), juce::Rectangle<int> (12 + hw, 6, 616 - hw, 36));
    EXPECT_EQ (content.getMessage().getBounds(), juce::Rectangle<int> (12, 77, 616, 24));
    // The field is indented 24 on each side (640 - 48 = 592). The buttons centre as (640 - 276) /
    // 2 = 182 and 182 + 148 = 330.
    EXPECT_EQ (content.getTextField().getBounds(), juce::Rectangle<int> (24, 115, 592, 32));
    EXPECT_EQ (content.getConfirmButton().getBounds(), juce::Rectangle<int> (182, 170, 128, 32));
    EXPECT_EQ (content.getCancelButton().getBounds(), juce::Rectangle<int> (330, 170, 128, 32));

    EXPECT_EQ (content.getConfirmButton().getButtonText(), "SAVE");
    EXPECT_EQ (content.getCancelButton().getButtonText(), "CANCEL");
    EXPECT_EQ (content.getTextField().getText(), "My Preset");
    EXPECT_FALSE (content.getTextField().isMultiLine());
    EXPECT_TRUE (content.acceptsReturn());
}

TEST_F (ContentFixture, DialogButtonsNeverTakeKeyboardFocus)
{
    ConfirmContent confirm ("Delete Preset", shortMessage, "Delete", "Cancel");
    PresetNameContent name ("Save Preset", "Enter a name for the new preset", "");

    for (auto* button : { static_cast<juce::Button*> (&confirm.getConfirmButton()), static_cast<juce::Button*> (&confirm.getCancelButton()),
                          static_cast<juce::Button*> (&name.getConfirmButton()), static_cast<juce::Button*> (&name.getCancelButton()) })
    {
        SCOPED_TRACE (button->getButtonText());
        // Neither keyboard focus nor a click on a button can take focus away from the text field.
        EXPECT_FALSE (button->getWantsKeyboardFocus());
        EXPECT_FALSE (button->getMouseClickGrabsKeyboardFocus());
    }
}

namespace
{
// The name dialog as the save flow wires it.
struct NameDialog
{
    kiro::test::DialogParent editor;
    PresetNameContent* content = nullptr;
    int calls = 0;
    int result = -1;
    juce::String text;

    // submitOnReturn decides whether the content's onSubmit closes the dialog with result 1.
    explicit NameDialog (bool submitOnReturn)
    {
        TovDialog::showDialog<PresetNameContent> (
            &editor,
            [] { return std::make_unique<PresetNameContent> ("Save Preset", "Enter a name for the new preset", "Bass"); },
            [this, submitOnReturn] (PresetNameContent* c, juce::Component* host, TovDialog::CloseFunction close)
            {
                content = c;
                // The host draws with the content's look-and-feel. DialogParent::removeDialogHost
                // clears it again before deleting the host.
                host->setLookAndFeel (&c->getDialogLookAndFeel());

                if (submitOnReturn)
                    c->onSubmit = [close] { close (1); };
            },
            [this] (PresetNameContent* c, int r)
            {
                ++calls;
                result = r;
                // The text is read inside the result callback, while the content still exists.
                text = c->getTextField().getText();
            });
    }
};
} // namespace

TEST_F (ContentFixture, EscapeInTheNameFieldCancelsTheDialog)
{
    NameDialog dialog (true);
    ASSERT_NE (dialog.content, nullptr);

    // Escape travels up from the field until something consumes it, and the dialog closes with
    // result 0.
    EXPECT_TRUE (kiro::test::deliverKey (dialog.content->getTextField(), escape));
    EXPECT_EQ (dialog.calls, 1);
    EXPECT_EQ (dialog.result, 0);
}

TEST_F (ContentFixture, ReturnInTheNameFieldSubmitsOnceWithTheTypedText)
{
    NameDialog dialog (true);
    ASSERT_NE (dialog.content, nullptr);
    auto& field = dialog.content->getTextField();
    field.setText ("Bass 2", false);

    EXPECT_TRUE (kiro::test::deliverKey (field, plainReturn));
    // The second Return arrives while the host is closing. Per the host's key table it is
    // swallowed, so the callback still runs only once.
    EXPECT_TRUE (kiro::test::deliverKey (field, plainReturn));
    EXPECT_EQ (dialog.calls, 1);
    EXPECT_EQ (dialog.result, 1);
    EXPECT_EQ (dialog.text, "Bass 2");
}

TEST_F (ContentFixture, ReturnInTheNameFieldStaysThereWithoutASubmitAction)
{
    NameDialog dialog (false);
    ASSERT_NE (dialog.content, nullptr);

    // Return is consumed on the way up, yet it neither produces a result nor starts closing the
    // host.
    EXPECT_TRUE (kiro::test::deliverKey (dialog.content->getTextField(), plainReturn));
    EXPECT_EQ (dialog.calls, 0);
    auto* host = dialog.editor.topHost();
    ASSERT_NE (host, nullptr);
    EXPECT_FALSE (host->isClosing());
}

TEST_F (ContentFixture, TheFieldHasNoOutlineWithoutKeyboardFocus)
{
    // (A focused field needs a window; a bare Xvfb without a window manager
    // cannot host one, so only the unfocused look is checked here.)
    PresetNameContent content ("Save Preset", "Enter a name for the new preset", "Bass");
    auto& field = content.getTextField();
    ASSERT_FALSE (field.hasKeyboardFocus (true));

    // A cleared ARGB image the size of the field, so any pixel the outline draws shows up as
    // non-zero alpha.
    juce::Image image (juce::Image::ARGB, field.getWidth(), field.getHeight(), true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        content.getDialogLookAndFeel().drawTextEditorOutline (g, field.getWidth(), field.getHeight(), field);
    }

    // Every pixel of the top row must stay transparent: no outline is drawn along the edge.
    for (int x = 0; x < field.getWidth(); ++x)
        ASSERT_EQ (image.getPixelAt (x, 0).getAlpha(), 0) << x;
}
