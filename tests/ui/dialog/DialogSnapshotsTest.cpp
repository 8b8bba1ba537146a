/*
 * Renders the dialogs over the editor's background art and writes image snapshots of them. Each
 * test shows a dialog through showDialog into BackgroundParent. shownFully then steps the top
 * host's timer 20 times on a manual clock, so the fade-in ends in the same state on every run, and
 * snapshots the whole parent. Two tests also check that the backdrop darkens the art outside the
 * dialog card.
 */
#include "DialogTestSupport.h"

#include "BinaryData.h"
#include "support/Snapshots.h"
#include "ui/dialog/ClickAction.h"
#include "ui/dialog/ConfirmContent.h"
#include "ui/dialog/PresetNameContent.h"
#include "ui/dialog/ShowDialog.h"
#include "ui/lookandfeel/ScopedGlobalLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
// The editor's background art behind the dialogs, so that the images look as in the product.
class BackgroundParent : public kiro::test::DialogParent
{
public:
    void paint (juce::Graphics& g) override
    {
        const auto art = juce::ImageCache::getFromMemory (BinaryData::KIRO_BG_png, BinaryData::KIRO_BG_pngSize);
        g.drawImage (art, getLocalBounds().toFloat());
    }
};

struct SnapshotFixture : ::testing::Test
{
    ScopedGlobalLookAndFeel lookAndFeel;
    kiro::test::TickClock clock;
    BackgroundParent editor;

    juce::Image shownFully()
    {
        // 20 ticks of 16 ms each advance 320 ms of manual time; only the topmost host is ticked.
        for (int i = 0; i < 20; ++i)
            if (auto* host = editor.topHost())
                clock.tick (*host);

        return editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
    }

    void showConfirm (const juce::String& title, const juce::String& message, const juce::String& confirm, const juce::String& cancel)
    {
        // The confirm button closes with 1 and cancel with 0. No result callback is given, since
        // only the picture matters.
        TovDialog::showDialog<TovDialog::ConfirmContent> (
            &editor,
            [=] { return std::make_unique<TovDialog::ConfirmContent> (title, message, confirm, cancel); },
            [] (TovDialog::ConfirmContent* content, juce::Component* host, TovDialog::CloseFunction close)
            {
                TovDialog::setClickAction (content->getConfirmButton(), [close] { close (1); });
                TovDialog::setClickAction (content->getCancelButton(), [close] { close (0); });
                host->setLookAndFeel (&content->getDialogLookAndFeel());
            },
            nullptr);
    }
};

// The dialog card sits in the middle; the backdrop darkens the art around it.
void expectDimmedAroundTheCard (const juce::Image& image, juce::Rectangle<int> card)
{
    // The art is rescaled to 832 by 480, the parent's size, so pixels can be compared with the
    // snapshot one for one.
    const auto art = juce::ImageCache::getFromMemory (BinaryData::KIRO_BG_png, BinaryData::KIRO_BG_pngSize)
                         .rescaled (832, 480);
    const juce::Point<int> corner { 4, 4 };
    // The corner pixel must be below 60% of the art's brightness, with 0.01 of slack. The check on
    // the next line makes sure this point lies outside the card, so what is measured is the
    // backdrop.
    EXPECT_LT (image.getPixelAt (corner.x, corner.y).getBrightness(), art.getPixelAt (corner.x, corner.y).getBrightness() * 0.6f + 0.01f);
    EXPECT_FALSE (card.contains (corner));
}
} // namespace

TEST_F (SnapshotFixture, OverwriteQuestion)
{
    showConfirm ("Overwrite Preset", "\"Bass\" already exists. Overwrite it?", "OVERWRITE", "CANCEL");
    const auto image = shownFully();
    // A 480 by 180 card centred in 832 by 480 sits at ((832 - 480) / 2, (480 - 180) / 2) = (176,
    // 150).
    expectDimmedAroundTheCard (image, { 176, 150, 480, 180 });
    EXPECT_TRUE (kiro::test::writeSnapshot (image, "dialog/confirm-overwrite"));
}

TEST_F (SnapshotFixture, SingleButtonMessage)
{
    showConfirm ("Preset not loaded", "We couldn't load this preset. Please try again.", "OK", "");
    EXPECT_TRUE (kiro::test::writeSnapshot (shownFully(), "dialog/message-single-button"));
}

TEST_F (SnapshotFixture, DeleteConfirmationWithALineFeed)
{
    showConfirm ("Delete Preset", "Are you sure you want to permanently delete\n\"Kick Attack\"?", "Delete", "Cancel");
    EXPECT_TRUE (kiro::test::writeSnapshot (shownFully(), "dialog/confirm-delete"));
}

TEST_F (SnapshotFixture, LongMessageScrolls)
{
    // An unbroken long word plus many repeated sentences exercise both wrapping and the scrolling
    // message.
    const auto message = "This preset could not be read because its file holds something we did not expect. "
                       + juce::String::repeatedString ("Averyveryverylongwordwithoutanyspaces", 6)
                       + " " + juce::String::repeatedString ("Please check the file and try again. ", 24);
    showConfirm ("Preset not loaded", message, "OK", "");
    EXPECT_TRUE (kiro::test::writeSnapshot (shownFully(), "dialog/long-message"));
}

TEST_F (SnapshotFixture, PresetNameDialog)
{
    TovDialog::showDialog<TovDialog::PresetNameContent> (
        &editor,
        [] { return std::make_unique<TovDialog::PresetNameContent> ("Save Preset", "Enter a name for the new preset", "My Preset"); },
        [] (TovDialog::PresetNameContent* content, juce::Component* host, TovDialog::CloseFunction close)
        {
            TovDialog::setClickAction (content->getConfirmButton(), [close] { close (1); });
            TovDialog::setClickAction (content->getCancelButton(), [close] { close (0); });
            host->setLookAndFeel (&content->getDialogLookAndFeel());
            // Selecting the text makes the snapshot show the field's selection colour.
            content->getTextField().selectAll();
        },
        nullptr);

    const auto image = shownFully();
    // A 640 by 224 card centres at (96, 128).
    expectDimmedAroundTheCard (image, { 96, 128, 640, 224 });
    EXPECT_TRUE (kiro::test::writeSnapshot (image, "dialog/preset-name"));
}
