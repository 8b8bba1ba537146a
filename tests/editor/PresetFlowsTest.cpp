/*
 * Runs the save, overwrite, delete, load and step flows of the preset menu through the real editor
 * and its dialogs. It checks the files in the User folder, the active slot's key and dirty mark,
 * and the preset bar text. Dialogs are found as the top dialog's content and answered by calling
 * their buttons' onClick. saveAs calls the name check directly, as the name dialog's SAVE would,
 * and skips the dialog. fileText, expectedPresetText and allValues give byte-exact and value-exact
 * comparisons, and describe turns a ConfirmContent into plain strings.
 */
#include "parameters/ParameterIds.h"
#include "editor/PresetEditorFixture.h"
#include "ui/dialog/ConfirmContent.h"
#include "ui/dialog/PresetNameContent.h"

#include <gtest/gtest.h>

#include <map>

using namespace kiro::test;
namespace ids = kiro::ids;

namespace
{
juce::String fileText (const juce::File& file)
{
    // Reads the whole file as bytes so that comparisons see the line endings exactly as written.
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes.toString();
}

std::map<juce::String, float> allValues (KIROAudioProcessor& processor)
{
    std::map<juce::String, float> values;
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            values[ranged->getParameterID()] = ranged->getValue();
    return values;
}

/** What a preset file of the live state holds: the tree without isStateA, as
    the framework writes XML by default (declaration, empty line, CR LF). */
juce::String expectedPresetText (KIROAudioProcessor& processor)
{
    auto state = processor.parameterState.copyState();
    // A saved preset must match the live tree without the isStateA property, which the save test
    // also checks is absent from the file.
    state.removeProperty ("isStateA", nullptr);
    return state.createXml()->toString();
}

struct DialogText
{
    juce::String title, message, confirm, cancel;
    // Taken from the cancel button's visibility, so a message-only dialog gives false here even
    // though its cancel text is still read.
    bool hasCancel = false;
};

DialogText describe (TovDialog::ConfirmContent& dialog)
{
    return { dialog.getTitleLabel().getText(), dialog.getMessage().getText(), dialog.getConfirmButton().getButtonText(),
             dialog.getCancelButton().getButtonText(), dialog.getCancelButton().isVisible() };
}
} // namespace

class PresetFlows : public PresetEditorTest
{
protected:
    /** Runs the name check as the name dialog's SAVE does. */
    void saveAs (const juce::String& typed)
    {
        KIROAudioProcessorEditor::checkPresetNameAndSave (editor.get(), 1, typed);
    }

    // A non-recursive list of every file, used to show that a refused save wrote nothing.
    juce::Array<juce::File> userFiles() const { return userFolder().findChildFiles (juce::File::findFiles, false, "*"); }

    /** "Invalid Name" is on top and the User folder holds as many files as before. */
    void expectInvalidName (int filesBefore);

    /** A message with only an "OK" button is on top. */
    void expectMessage (const juce::String& title, const juce::String& message);
};

TEST_F (PresetFlows, SavingANewNameWritesThePresetFileAndMakesItTheCleanCurrentPreset)
{
    setRealValue (processor, ids::threshold, -21.5f);

    editor->requestSavePreset();
    pumpMessages (30);

    // The name dialog offers "My Preset" with all of it selected, so typing replaces it.
    auto* nameDialog = topDialog<TovDialog::PresetNameContent>();
    ASSERT_NE (nameDialog, nullptr);
    EXPECT_EQ (nameDialog->getTitleLabel().getText(), "Save Preset");
    EXPECT_EQ (nameDialog->getMessage().getText(), "Enter a name for the new preset");
    EXPECT_EQ (nameDialog->getTextField().getText(), "My Preset");
    EXPECT_EQ (nameDialog->getTextField().getHighlightedText(), "My Preset");

    nameDialog->getTextField().setText ("Take One");
    // Confirming writes the file at once, before any message pumping.
    nameDialog->getConfirmButton().onClick();

    const auto file = userFolder().getChildFile ("Take One.tov");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (fileText (file), expectedPresetText (processor));
    // Beyond matching the live state, the file must start with the XML declaration, a blank line
    // made of CR LF breaks, and the PARAMETERS_KIRO root.
    EXPECT_TRUE (fileText (file).startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<PARAMETERS_KIRO"));
    EXPECT_FALSE (fileText (file).contains ("isStateA"));

    // The editor's mirror and the processor both point at the new key, the slot is clean and the
    // typed value is kept.
    EXPECT_EQ (editor->getSlotPresetKey (activeSlot()), "User/Take One");
    EXPECT_EQ (processor.getSlotPresetPath (activeSlot()), "User/Take One");
    EXPECT_FALSE (processor.isSlotDirty (activeSlot()));
    EXPECT_EQ (barText(), " Take One ");
    EXPECT_FLOAT_EQ (realValue (processor, ids::threshold), -21.5f);

    const auto& list = editor->getPresetList();
    EXPECT_TRUE (std::any_of (list.begin(), list.end(), [] (const auto& e) { return e.key == "User/Take One"; }));
}

TEST_F (PresetFlows, TheNameDialogOffersTheCurrentPresetsName)
{
    saveAs ("Mine");
    pumpMessages (300);
    const auto& list = editor->getPresetList();
    const auto factory = std::find_if (list.begin(), list.end(), [] (const auto& e)
                                       { return e.key.startsWith ("Factory/") && e.key != "Factory/Default"; });
    ASSERT_NE (factory, list.end());

    struct Case { juce::String currentKey, offered; };
    // Default offers "My Preset", a factory preset offers its name after "Factory/", and the user
    // preset saved above offers "Mine".
    const Case cases[] { { "Factory/Default", "My Preset" }, { factory->key, factory->key.fromFirstOccurrenceOf ("/", false, false) },
                         { "User/Mine", "Mine" } };

    for (const auto& c : cases)
    {
        // The key is set on the processor directly, so refreshSlotMirror is needed for the editor
        // to see it before the dialog opens.
        processor.setSlotPresetPath (activeSlot(), c.currentKey);
        editor->refreshSlotMirror (activeSlot());
        KIROAudioProcessorEditor::showSavePresetDialog (editor.get());

        auto* nameDialog = topDialog<TovDialog::PresetNameContent>();
        ASSERT_NE (nameDialog, nullptr);
        EXPECT_EQ (nameDialog->getTextField().getText(), c.offered) << c.currentKey;

        // Confirming the user preset's own name asks before overwriting it.
        nameDialog->getConfirmButton().onClick();
        auto* question = topDialog<TovDialog::ConfirmContent>();
        // An Overwrite question must appear exactly for "User/Mine"; when one appears, it is
        // cancelled so the loop goes on with no dialog open.
        EXPECT_EQ (question != nullptr && question->getTitleLabel().getText() == "Overwrite Preset", c.currentKey == "User/Mine")
            << c.currentKey;
        if (question != nullptr)
            question->getCancelButton().onClick();
        pumpMessages (300);
    }
}

TEST_F (PresetFlows, NamesAreCleanedBeforeSaving)
{
    saveAs ("  My/Take?.TOV ");

    // The file, the key and the bar all use the cleaned name "My Take": the surrounding spaces and
    // the .TOV ending are gone, and neither / nor ? is left in it.
    EXPECT_TRUE (userFolder().getChildFile ("My Take.tov").existsAsFile());
    EXPECT_EQ (editor->getSlotPresetKey (activeSlot()), "User/My Take");
    EXPECT_EQ (barText(), " My Take ");
}

TEST_F (PresetFlows, AReservedNameIsRefusedBeforeAnythingIsWritten)
{
    const auto before = userFiles().size();
    // "con" is refused by the name rules before any file is touched.
    saveAs ("con");
    expectInvalidName (before);
}

TEST_F (PresetFlows, ANameThatPassesTheRulesButIsNoFileEndsAsARefusedSave)
{
    const auto before = userFiles().size();
    // "a..b" passes the rules but cannot be written, and ends in the same Invalid Name message.
    saveAs ("a..b");
    expectInvalidName (before);
}

void PresetFlows::expectInvalidName (int filesBefore)
{
    expectMessage ("Invalid Name", "This preset name can't be used. Please choose another name.");
    EXPECT_EQ (userFiles().size(), filesBefore);
}

void PresetFlows::expectMessage (const juce::String& title, const juce::String& message)
{
    auto* dialog = topDialog<TovDialog::ConfirmContent>();
    // A failing ASSERT returns only from this helper; the test that called it carries on.
    ASSERT_NE (dialog, nullptr);
    const auto text = describe (*dialog);
    EXPECT_EQ (text.title, title);
    EXPECT_EQ (text.message, message);
    EXPECT_EQ (text.confirm, "OK");
    EXPECT_FALSE (text.hasCancel);
}

TEST_F (PresetFlows, OverwriteAsksFirstAndCancelKeepsTheFilesBytes)
{
    setRealValue (processor, ids::threshold, -10.0f);
    saveAs ("Keep");
    const auto file = userFolder().getChildFile ("Keep.tov");
    // The first save's bytes, kept to show that a cancelled overwrite leaves the file alone.
    const auto savedText = fileText (file);
    pumpMessages (300);

    setRealValue (processor, ids::threshold, -40.0f);
    // Saving under an existing name asks first instead of writing.
    saveAs ("Keep");

    auto* question = topDialog<TovDialog::ConfirmContent>();
    ASSERT_NE (question, nullptr);
    const auto text = describe (*question);
    EXPECT_EQ (text.title, "Overwrite Preset");
    EXPECT_EQ (text.message, "\"Keep\" already exists. Overwrite it?");
    EXPECT_EQ (text.confirm, "OVERWRITE");
    EXPECT_EQ (text.cancel, "CANCEL");
    EXPECT_TRUE (text.hasCancel);

    question->getCancelButton().onClick();
    pumpMessages (300);

    EXPECT_EQ (fileText (file), savedText);
    EXPECT_EQ (editor->getOpenDialogCount(), 0);
    // After cancel the slot stays dirty, with -40 unsaved, so the bar shows " Keep * ".
    EXPECT_TRUE (processor.isSlotDirty (activeSlot()));
    EXPECT_EQ (barText(), " Keep * ");
}

TEST_F (PresetFlows, OverwriteWritesTheNewValues)
{
    setRealValue (processor, ids::threshold, -10.0f);
    saveAs ("Keep");
    pumpMessages (300);

    setRealValue (processor, ids::threshold, -40.0f);
    saveAs ("Keep");
    auto* question = topDialog<TovDialog::ConfirmContent>();
    ASSERT_NE (question, nullptr);
    question->getConfirmButton().onClick();

    const auto file = userFolder().getChildFile ("Keep.tov");
    EXPECT_EQ (fileText (file), expectedPresetText (processor));
    // The new threshold of -40 appears in the file, and the slot is clean again.
    EXPECT_TRUE (fileText (file).contains ("value=\"-40"));
    EXPECT_FALSE (processor.isSlotDirty (activeSlot()));
    EXPECT_EQ (barText(), " Keep ");
}

TEST_F (PresetFlows, DeletingTheCurrentUserPresetFallsBackToDefaultAndKeepsBypass)
{
    saveAs ("Doomed");
    pumpMessages (300);
    // Bypass is switched on after saving, so the fallback must keep a value the deleted preset
    // never had.
    setRealValue (processor, ids::bypassOn, 1.0f);
    const auto file = userFolder().getChildFile ("Doomed.tov");
    ASSERT_TRUE (file.existsAsFile());

    editor->requestDeleteCurrentPreset();
    pumpMessages (30);

    auto* question = topDialog<TovDialog::ConfirmContent>();
    ASSERT_NE (question, nullptr);
    const auto text = describe (*question);
    EXPECT_EQ (text.title, "Delete Preset");
    EXPECT_EQ (text.message, "Are you sure you want to permanently delete\n\"Doomed\"?");
    // Button texts are compared upper-cased, so their letter case may differ.
    EXPECT_EQ (text.confirm.toUpperCase(), "DELETE");
    EXPECT_EQ (text.cancel.toUpperCase(), "CANCEL");

    // Confirming deletes the file at once and loads Default into the active slot, clean, with
    // bypass still on.
    question->getConfirmButton().onClick();

    EXPECT_FALSE (file.exists());
    EXPECT_EQ (editor->getSlotPresetKey (activeSlot()), "Factory/Default");
    EXPECT_EQ (processor.getSlotPresetPath (activeSlot()), "Factory/Default");
    EXPECT_FALSE (processor.isSlotDirty (activeSlot()));
    EXPECT_EQ (barText(), " Default ");
    EXPECT_FLOAT_EQ (realValue (processor, ids::bypassOn), 1.0f);
    const auto& list = editor->getPresetList();
    EXPECT_FALSE (std::any_of (list.begin(), list.end(), [] (const auto& e) { return e.key == "User/Doomed"; }));
}

TEST_F (PresetFlows, ADeleteThatFailsSaysSoAndKeepsThePresetCurrent)
{
    saveAs ("Vanishing");
    pumpMessages (300);
    const auto file = userFolder().getChildFile ("Vanishing.tov");
    ASSERT_TRUE (file.existsAsFile());
    ASSERT_EQ (editor->getSlotPresetKey (activeSlot()), "User/Vanishing");

    editor->requestDeleteCurrentPreset();
    pumpMessages (30);
    auto* question = topDialog<TovDialog::ConfirmContent>();
    ASSERT_NE (question, nullptr);

    // Gone behind the plug-in's back while the question was open.
    ASSERT_TRUE (file.deleteFile());
    const auto listBefore = editor->getPresetList().size();
    question->getConfirmButton().onClick();
    pumpMessages (30);

    // The failure message is a new dialog, not the question left on top.
    ASSERT_NE (topDialog<TovDialog::ConfirmContent>(), question);
    expectMessage ("Delete Preset", "We couldn't delete this preset. Please try again.");

    EXPECT_EQ (editor->getSlotPresetKey (activeSlot()), "User/Vanishing");
    // The list keeps its size, and the vanished preset stays the current one.
    EXPECT_EQ (editor->getPresetList().size(), listBefore);
}

TEST_F (PresetFlows, FactoryPresetsAndAnEmptyKeyAreRefusedBeforeAnyQuestion)
{
    // Counts the .tov files in the factory folder and below it, to show that a refusal deletes
    // none.
    const auto factoryFiles = [this] { return factoryFolder().findChildFiles (juce::File::findFiles, true, "*.tov").size(); };
    const auto expectRefusal = [this] (const juce::String& expectedMessage)
    {
        editor->requestDeleteCurrentPreset();
        pumpMessages (30);

        auto* message = topDialog<TovDialog::ConfirmContent>();
        ASSERT_NE (message, nullptr);
        EXPECT_EQ (describe (*message).title, "Delete Preset");
        EXPECT_EQ (describe (*message).message, expectedMessage);
        EXPECT_FALSE (describe (*message).hasCancel);
        // The OK is answered and messages are pumped, so the next refusal starts with no dialog on
        // top.
        message->getConfirmButton().onClick();
        pumpMessages (300);
    };

    const auto before = factoryFiles();
    // The active slot starts on Factory/Default, so the first request is refused as a factory
    // preset.
    expectRefusal ("Factory presets cannot be deleted.");
    EXPECT_EQ (factoryFiles(), before);
    EXPECT_TRUE (factoryFolder().getChildFile ("Default.tov").existsAsFile());

    // Only an empty list leaves the slot's key empty in the editor.
    processor.presetLibrary->presetsFolder.deleteRecursively();
    editor->scanPresets();
    // With an empty list, clearing the processor's key and refreshing the mirror leaves the
    // editor's key empty, which gives the second refusal.
    processor.setSlotPresetPath (activeSlot(), {});
    editor->refreshSlotMirror (activeSlot());
    expectRefusal ("No preset selected. Select a preset to delete.");
}

TEST_F (PresetFlows, ABrokenPresetShowsPresetNotLoadedAndChangesNothing)
{
    // A file that parses but holds a non-numeric threshold value.
    userFolder().getChildFile ("Broken.tov").replaceWithText ("<PARAMETERS_KIRO><PARAM id=\"threshold\" value=\"loud\"/></PARAMETERS_KIRO>");
    editor->scanPresets();
    setRealValue (processor, ids::threshold, -33.0f);
    const auto keyBefore = processor.getSlotPresetPath (activeSlot());
    // The key and every normalised value are captured to show that the failed load changes
    // nothing.
    const auto valuesBefore = allValues (processor);

    editor->loadPreset ("User/Broken");

    auto* message = topDialog<TovDialog::ConfirmContent>();
    ASSERT_NE (message, nullptr);
    EXPECT_EQ (describe (*message).title, "Preset not loaded");
    EXPECT_EQ (describe (*message).message, "We couldn't load this preset. Please try again.");
    EXPECT_EQ (describe (*message).confirm, "OK");
    EXPECT_FALSE (describe (*message).hasCancel);
    EXPECT_EQ (allValues (processor), valuesBefore);
    EXPECT_EQ (processor.getSlotPresetPath (activeSlot()), keyBefore);
}

TEST_F (PresetFlows, LoadingKeepsBypassMarksTheSlotCleanAndResetsTheEngine)
{
    setRealValue (processor, ids::bypassOn, 1.0f);
    setRealValue (processor, ids::threshold, -45.0f);
    // Cleared first, so only this load can set the flag again.
    processor.engineResetRequested = false;

    editor->loadPreset ("Factory/Default");

    EXPECT_FLOAT_EQ (realValue (processor, ids::bypassOn), 1.0f);
    // Default's threshold replaces -45 while bypass stays on.
    EXPECT_NE (realValue (processor, ids::threshold), -45.0f);
    EXPECT_TRUE (processor.engineResetRequested.load());
    EXPECT_FALSE (processor.isSlotDirty (activeSlot()));
    EXPECT_EQ (barText(), " Default ");
}

TEST_F (PresetFlows, SteppingWrapsFromTheFirstToTheLastPreset)
{
    const auto& list = editor->getPresetList();
    ASSERT_GE (list.size(), 2u);

    editor->loadPreset (list.front().key);
    // One step back from the first preset wraps to the last, and one step forward from the last
    // wraps to the first.
    editor->stepPreset (-1);
    EXPECT_EQ (editor->getSlotPresetKey (activeSlot()), list.back().key);

    editor->stepPreset (+1);
    EXPECT_EQ (editor->getSlotPresetKey (activeSlot()), list.front().key);
    editor->stepPreset (+1);
    EXPECT_EQ (editor->getSlotPresetKey (activeSlot()), list[1].key);
}

TEST_F (PresetFlows, AnEmptyPresetListShowsDefault)
{
    // Deleting the whole presets folder and rescanning empties the list; the bar must still read "
    // Default ".
    processor.presetLibrary->presetsFolder.deleteRecursively();
    editor->scanPresets();
    ASSERT_TRUE (editor->getPresetList().empty());

    editor->updatePresetNameDisplay();
    EXPECT_EQ (barText(), " Default ");
}
