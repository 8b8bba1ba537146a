/*
 * Tests the bindings between the editor's controls and the processor's parameters. The tables pair
 * control names with parameter ids. Each test finds a control by name, drives it as a user would
 * through the framework's own mouse, click and text-editing paths, and checks the parameter's real
 * value; GestureCounter checks that the host saw exactly one begin and one end per user action.
 * Host-side changes are applied with setRealValue and flushed by calling handleAsyncUpdate
 * directly, so displays can be checked without running the message loop. Further tests cover value
 * texts, typed entry in captions, panels and overlays, menu links and the dual mono button on a
 * mono track.
 */
#include "EditorTestSupport.h"

#include "parameters/ParameterIds.h"
#include "editor/ValueTexts.h"
#include "support/MessageLoop.h"
#include "ui/support/UrlOpener.h"

using kiro::test::EditorTest;
using kiro::test::GestureCounter;
namespace ids = kiro::ids;

namespace
{
struct SliderBinding
{
    const char* control;
    const char* parameterId;
};

// Each knob or fader listed here must track its parameter in both directions; a control left out
// of this table is not covered by the slider test.
const SliderBinding sliderBindings[] = {
    { "inputKnob", ids::inputGain },   { "thresholdKnob", ids::threshold }, { "releaseKnob", ids::releaseMs },
    { "outputKnob", ids::outputGain }, { "clarityKnob", ids::clarity },     { "toneKnob", ids::tilt },
    { "depthKnob", ids::depth },       { "detailSlider", ids::detail },     { "driveSlider", ids::drive },
    { "outputHpfKnob", ids::outputHpf }, { "mixKnob", ids::mix },           { "outputLpfKnob", ids::outputLpf },
};

// Toggle buttons bound to on/off parameters; the mode, safe and trafo buttons are tested on their
// own below.
const SliderBinding buttonBindings[] = {
    { "bypassButton", ids::bypassOn },     { "autoReleaseButton", ids::autoRelease }, { "detectorButton", ids::detectorPeak },
    { "kneeButton", ids::kneeHard },       { "dualMonoButton", ids::dualMono },       { "autoGainButton", ids::autoGainOn },
};

// The last argument marks the event as dragged whenever it lies away from the press point, so the
// drag step counts as movement since the press.
juce::MouseEvent mouseEvent (juce::Component& target, juce::Point<float> position, juce::Point<float> downPosition)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), position,
             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), juce::MouseInputSource::defaultPressure,
             0.0f, 0.0f, 0.0f, 0.0f, &target, &target, now, downPosition, now, 1, position != downPosition };
}

// A user's drag: press in the middle, move up, release.
void dragUp (juce::Slider& slider, float pixels)
{
    const auto start = slider.getLocalBounds().getCentre().toFloat();
    // Negative y is up on screen, so a drag up is expected to raise the value.
    const auto end = start.translated (0.0f, -pixels);
    slider.mouseDown (mouseEvent (slider, start, start));
    slider.mouseDrag (mouseEvent (slider, end, start));
    slider.mouseUp (mouseEvent (slider, end, start));
}

// What a user's click does, through the button's own click path.
void clickAsUser (juce::Button& button)
{
    // triggerClick is delivered through the message loop, so messages are pumped for the click to
    // reach the button's handlers.
    button.triggerClick();
    kiro::test::pumpMessages (20);
}

enum class EditEnd
{
    escape,
    focusLoss,
    clickElsewhere,
    returnKey
};

/** Opens a caption's text field as a double-click does, puts text into it and
    ends the edit the way a user would, through the framework's own paths. */
void typeIntoCaption (juce::Label& caption, const juce::String& text, EditEnd end)
{
    // showEditor makes the caption modal while the field is open, which the clickElsewhere case
    // asserts and uses.
    caption.showEditor();
    auto* field = caption.getCurrentTextEditor();
    ASSERT_NE (field, nullptr);
    // No change message: off the desktop the caption never has the focus, and
    // the framework would take the first keystroke for a lost focus.
    field->setText (text, false);

    switch (end)
    {
        case EditEnd::escape:         field->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); break;
        case EditEnd::focusLoss:      field->focusLost (juce::Component::focusChangedByMouseClick); break;
        case EditEnd::clickElsewhere:
            // What the framework does with a click outside the modal field.
            ASSERT_EQ (juce::Component::getCurrentlyModalComponent(), &caption);
            juce::Component::getCurrentlyModalComponent()->inputAttemptWhenModal();
            break;
        case EditEnd::returnKey:      field->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)); break;
    }
    // Committing or discarding settles through queued messages, so these are pumped before
    // checking that the edit has ended.
    kiro::test::pumpMessages (20);
    EXPECT_FALSE (caption.isBeingEdited());
}
} // namespace

TEST_F (EditorTest, EverySliderFollowsItsParameterAndWritesItAsOneGesture)
{
    for (const auto& binding : sliderBindings)
    {
        SCOPED_TRACE (binding.control);
        auto& slider = child<juce::Slider> (binding.control);
        auto& p = parameter (binding.parameterId);

        // 0.3 is a normalised value; the slider shows the real value, so both are compared in real
        // units.
        p.setValueNotifyingHost (0.3f);
        EXPECT_NEAR (slider.getValue(), realValue (binding.parameterId), 1.0e-4);

        GestureCounter gestures (p);
        const auto before = slider.getValue();
        dragUp (slider, 40.0f);
        EXPECT_GT (slider.getValue(), before);
        EXPECT_NEAR (realValue (binding.parameterId), slider.getValue(), 1.0e-3);
        // A drag may send several changes, but all of them must sit inside one begin/end pair.
        EXPECT_GE (gestures.changes, 1);
        EXPECT_EQ (gestures.begins, 1);
        EXPECT_EQ (gestures.ends, 1);

        // A double-click never resets a control, and neither does Alt+click.
        EXPECT_FALSE (slider.isDoubleClickReturnEnabled());
    }
}

TEST_F (EditorTest, EveryAttachedButtonFollowsItsParameterAndAClickIsOneGesture)
{
    for (const auto& binding : buttonBindings)
    {
        SCOPED_TRACE (binding.control);
        auto& button = child<juce::Button> (binding.control);
        auto& p = parameter (binding.parameterId);

        // Setting both states checks that the button follows each direction, not only a change
        // away from its default.
        p.setValueNotifyingHost (1.0f);
        EXPECT_TRUE (button.getToggleState());
        p.setValueNotifyingHost (0.0f);
        EXPECT_FALSE (button.getToggleState());

        GestureCounter gestures (p);
        clickAsUser (button);
        // The button was left off, so one click must turn it on.
        EXPECT_GT (realValue (binding.parameterId), 0.5f);
        EXPECT_EQ (gestures.begins, 1);
        EXPECT_EQ (gestures.ends, 1);
    }
}

TEST_F (EditorTest, TypeButtonStepsThroughTheFourTypesOneGestureEach)
{
    auto& mode = child<juce::Button> ("modeButton");
    auto& p = parameter (ids::mode);
    // The text expected after each of four clicks from the default; after the fourth, the
    // parameter is at real value 0.
    const char* texts[] = { "two", "one", "zero", "three" };

    for (const auto* expected : texts)
    {
        GestureCounter gestures (p);
        clickAsUser (mode);
        EXPECT_EQ (gestures.begins, 1);
        EXPECT_EQ (gestures.ends, 1);
        EXPECT_EQ (mode.getButtonText(), juce::String (expected));
    }
    EXPECT_EQ (realValue (ids::mode), 0.0f);

    // Set from the host: real value 2 reads "one", so the text follows the value and not the
    // number of clicks.
    setRealValue (ids::mode, 2.0f);
    editor->handleAsyncUpdate();
    EXPECT_EQ (mode.getButtonText(), "one");
}

TEST_F (EditorTest, LimiterButtonCyclesAndFollowsItsParameter)
{
    auto& safe = child<juce::Button> ("safeButton");
    // The default is 1, shown as SAFE; a click steps to 2 and a host change goes to 0, so both
    // directions are covered.
    ASSERT_EQ (realValue (ids::safeMode), 1.0f);
    EXPECT_EQ (safe.getButtonText(), "SAFE");

    GestureCounter gestures (parameter (ids::safeMode));
    clickAsUser (safe);
    EXPECT_EQ (realValue (ids::safeMode), 2.0f);
    EXPECT_EQ (safe.getButtonText(), "AGGRO");
    // The modeIndex property mirrors the real value, e.g. 2 after the click.
    EXPECT_EQ ((int) safe.getProperties()["modeIndex"], 2);
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);

    setRealValue (ids::safeMode, 0.0f);
    editor->handleAsyncUpdate();
    EXPECT_EQ (safe.getButtonText(), "OFF");
    EXPECT_EQ ((int) safe.getProperties()["modeIndex"], 0);
}

TEST_F (EditorTest, TransformerButtonTogglesAndFollowsItsParameter)
{
    auto& trafo = child<juce::Button> ("trafoButton");
    // On by default, so one click turns it off.
    ASSERT_TRUE (trafo.getToggleState());

    GestureCounter gestures (parameter (ids::trafoOn));
    clickAsUser (trafo);
    EXPECT_EQ (realValue (ids::trafoOn), 0.0f);
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);

    setRealValue (ids::trafoOn, 1.0f);
    editor->handleAsyncUpdate();
    EXPECT_TRUE (trafo.getToggleState());
}

TEST_F (EditorTest, SideChainFilterControlReadsAndWritesSteps)
{
    auto& control = child<ScHpfControl> ("scHpfControl");
    setRealValue (ids::scHpf, 100.0f);
    // The parameter holds a step, not hertz: step 100 reads as 109 Hz and step 241 as 250 Hz.
    EXPECT_EQ (control.getFrequency(), 109.0f);
    // The text refreshes on the control's timer; calling the callback directly updates it now.
    control.timerCallback();
    EXPECT_EQ (control.getCurrentText(), "SC HPF: 109hz");
    setRealValue (ids::scHpf, 241.0f);
    EXPECT_EQ (control.getFrequency(), 250.0f);

    // Written frequencies round to steps: 10.4 Hz lands on step 1, and 9 Hz, below the lowest
    // step, lands on step 0, which the double-click below also writes.
    control.setFrequency (10.4f);
    EXPECT_EQ (realValue (ids::scHpf), 1.0f);
    control.setFrequency (250.0f);
    EXPECT_EQ (realValue (ids::scHpf), 241.0f);
    control.setFrequency (9.0f);
    EXPECT_EQ (realValue (ids::scHpf), 0.0f);

    // A user's change is one gesture: a double-click turns the filter off.
    setRealValue (ids::scHpf, 100.0f);
    GestureCounter gestures (parameter (ids::scHpf));
    const auto centre = control.getLocalBounds().getCentre().toFloat();
    control.mouseDoubleClick (mouseEvent (control, centre, centre));
    EXPECT_EQ (realValue (ids::scHpf), 0.0f);
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);
}

TEST_F (EditorTest, KnobsShowTheEditorsValueTexts)
{
    struct Case
    {
        const char* control;
        double value;
        const char* text;
    };
    // Each case pins a rounding or edge: -0.04 shows "0.0 dB" with no minus sign while -0.06
    // rounds to "-0.1 dB"; output HPF 0 and output LPF 20001 read "OFF"; detail 10 shows "9.00
    // dB", so the text is not the raw value.
    const Case cases[] = {
        { "inputKnob", -0.04, "0.0 dB" },  { "inputKnob", -0.06, "-0.1 dB" },  { "thresholdKnob", -18.0, "-18.0 dB" },
        { "releaseKnob", 100.0, "100 ms" }, { "outputHpfKnob", 0.0, "OFF" },   { "outputHpfKnob", 120.0, "120" },
        { "outputLpfKnob", 20001.0, "OFF" }, { "outputLpfKnob", 20000.0, "20000" }, { "mixKnob", 1.0, "100%" },
        { "driveSlider", 1.0, "100%" },    { "detailSlider", 10.0, "9.00 dB" }, { "detailSlider", 5.0, "4.50 dB" },
        { "clarityKnob", -0.004, "0.00" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.control) + " " + juce::String (c.value));
        EXPECT_EQ (child<juce::Slider> (c.control).getTextFromValue (c.value), juce::String (c.text));
    }
}

TEST_F (EditorTest, ReadoutLabelsSetTheirSliderFromTypedText)
{
    struct Case
    {
        const char* label;
        const char* parameterId;
        const char* typed;
        float expected; // the parameter's real value afterwards; negative: unchanged
    };
    // A comma decimal, a dB suffix or a percentage all give detail 5; numbers out of range clamp,
    // e.g. detail "12 dB" to 10 and drive "150" to 1; text that does not parse as a whole, or is
    // empty, changes nothing.
    const Case cases[] = {
        { "detailLabel", ids::detail, "4,5", 5.0f },
        { "detailLabel", ids::detail, "4.5 dB", 5.0f },
        { "detailLabel", ids::detail, "50%", 5.0f },
        { "detailLabel", ids::detail, "12 dB", 10.0f },
        { "detailLabel", ids::detail, "4.5.1", -1.0f },
        { "detailLabel", ids::detail, "abc", -1.0f },
        { "driveLabel", ids::drive, "150", 1.0f },
        { "driveLabel", ids::drive, "50%", 0.5f },
        { "driveLabel", ids::drive, "", -1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.label) + " '" + c.typed + "'");
        // Resetting to 0 each time gives every case the same start, so "unchanged" is checked
        // against a known value.
        setRealValue (c.parameterId, 0.0f);
        const auto before = realValue (c.parameterId);

        GestureCounter gestures (parameter (c.parameterId));
        typeIntoCaption (child<juce::Label> (c.label), c.typed, EditEnd::returnKey);

        const auto changed = c.expected >= 0.0f;
        EXPECT_NEAR (realValue (c.parameterId), changed ? c.expected : before, 1.0e-4);
        // A parameter that stays unchanged must also see no gesture at all.
        EXPECT_EQ (gestures.begins, changed ? 1 : 0);
        EXPECT_EQ (gestures.ends, changed ? 1 : 0);
    }
}

// Right after a drag the caption shows the value, a number: an edit that is
// not committed must not read it back as the typed value.
TEST_F (EditorTest, OnlyReturnWithANumberSetsACaptionsFaderWhetherItShowsItsValueOrNot)
{
    struct Fader
    {
        const char* slider;
        const char* caption;
        const char* parameterId;
        std::optional<double> (*parse) (const juce::String&);
        const char* typed;
        float typedValue; // the parameter's real value that the typed text sets
    };
    const Fader faders[] = {
        { "driveSlider", "driveLabel", ids::drive, kiro::valuetext::parseDriveProportion, "25", 0.25f },
        { "detailSlider", "detailLabel", ids::detail, kiro::valuetext::parseDetailProportion, "4.5", 5.0f },
    };

    for (const auto& fader : faders)
        for (const auto afterDrag : { true, false })
            for (const auto end : { EditEnd::escape, EditEnd::focusLoss, EditEnd::clickElsewhere, EditEnd::returnKey })
                for (const auto* typed : { fader.typed, "" })
                {
                    // Empty text is tried only with Return, the one ending that could commit it,
                    // which gives five runs per fader and drag state.
                    if (end != EditEnd::returnKey && *typed == 0)
                        continue;

                    SCOPED_TRACE (juce::String (fader.caption) + (afterDrag ? " after a drag" : " idle") + " end "
                                  + juce::String ((int) end) + " '" + typed + "'");
                    // The old editor goes before the value is reset, and a new one is built for
                    // each run, so no caption text or fade carries over.
                    editor.reset();
                    setRealValue (fader.parameterId, 0.0f);
                    editor = std::make_unique<KIROAudioProcessorEditor> (processor);
                    auto& slider = child<juce::Slider> (fader.slider);
                    auto& caption = child<juce::Label> (fader.caption);

                    if (afterDrag)
                    {
                        dragUp (slider, 37.0f);
                        // The name fades out before the value fades in.
                        ASSERT_TRUE (kiro::test::pumpMessagesUntil (
                            [&] { return fader.parse (caption.getText().trim()).has_value(); }))
                            << caption.getText();
                        const auto shown = fader.parse (caption.getText().trim());
                        // The shown number must name a value other than the slider's own;
                        // otherwise reading it back on a wrong commit would go unnoticed.
                        ASSERT_FALSE (juce::approximatelyEqual (slider.proportionOfLengthToValue (*shown), slider.getValue()))
                            << "the caption's text '" << caption.getText() << "' must name another value";
                    }

                    const auto before = realValue (fader.parameterId);
                    GestureCounter gestures (parameter (fader.parameterId));
                    typeIntoCaption (caption, typed, end);

                    // Only Return with text commits; Escape, focus loss and a click outside leave
                    // the value as it was, even when the caption shows a number.
                    const auto sets = end == EditEnd::returnKey && *typed != 0;
                    EXPECT_NEAR (realValue (fader.parameterId), sets ? fader.typedValue : before, 1.0e-4);
                    EXPECT_EQ (gestures.begins, sets ? 1 : 0);
                    EXPECT_EQ (gestures.ends, sets ? 1 : 0);
                    // A commit sends a single change, with nothing written before the typed value.
                    EXPECT_EQ (gestures.changes, sets ? 1 : 0);
                }
}

TEST_F (EditorTest, EscapeInAReadoutLabelChangesNothing)
{
    auto& label = child<juce::Label> ("detailLabel");
    setRealValue (ids::detail, 3.0f);
    label.showEditor();
    ASSERT_NE (label.getCurrentTextEditor(), nullptr);
    label.getCurrentTextEditor()->setText ("3");
    // Passing true discards the field's text, so the value must stay at 3.
    label.hideEditor (true);
    EXPECT_NEAR (realValue (ids::detail), 3.0f, 1.0e-4);
}

TEST_F (EditorTest, PlusOpensAndClosesTheInfoPanelAndRemembersIt)
{
    auto& plus = child<juce::Button> ("infoButton");
    auto& panel = child<juce::Component> ("infoPanel");

    clickAsUser (plus);
    EXPECT_TRUE (panel.isVisible());
    EXPECT_EQ (plus.getButtonText(), "-");
    // The panel's visibility is also kept on the processor, not only in the editor.
    EXPECT_TRUE (processor.uiInfoPanelVisible.load());

    clickAsUser (plus);
    EXPECT_FALSE (panel.isVisible());
    EXPECT_EQ (plus.getButtonText(), "+");
    EXPECT_FALSE (processor.uiInfoPanelVisible.load());
}

TEST_F (EditorTest, LogoOpensTheMenuAndAClickElsewhereClosesIt)
{
    auto& menu = child<juce::Component> ("menuPanel");
    auto& dismiss = child<ClickDismissOverlay> ("menuDismissOverlay");

    clickAsUser (child<juce::Button> ("logoHitbox"));
    EXPECT_TRUE (menu.isVisible());
    EXPECT_TRUE (dismiss.isVisible());

    ASSERT_TRUE (dismiss.onClick != nullptr);
    // A default event is enough here: it is handed straight to the overlay's onClick, with no hit
    // testing.
    dismiss.onClick (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f,
                                       0.0f, &dismiss, &dismiss, juce::Time(), {}, juce::Time(), 1, false));
    EXPECT_FALSE (menu.isVisible());
    // The dismiss layer leaves on a later timer tick, which a loaded machine can delay.
    EXPECT_TRUE (kiro::test::pumpMessagesUntil ([&] { return ! dismiss.isVisible(); }));
}

TEST_F (EditorTest, TheMenuLinksOpenTheMakersManualsAndProductPages)
{
    std::vector<juce::String> opened;
    // While recorder lives, URLs are recorded instead of opened.
    const TovUI::ScopedUrlOpener recorder ([&opened] (const juce::URL& url) { opened.push_back (url.toString (true)); });

    clickAsUser (child<juce::Button> ("logoHitbox"));
    clickAsUser (child<juce::Button> ("manualButton"));
    clickAsUser (child<juce::Button> ("websiteButton"));

    const juce::String site (JucePlugin_ManufacturerWebsite);
    // Both links are built on the manufacturer website and appear in click order.
    EXPECT_EQ (opened, (std::vector<juce::String> { site + "/manuals/", site + "/KIRO" }));
}

TEST_F (EditorTest, HostChangesOfToggleParametersNeitherFlashNorAnimate)
{
    setRealValue (ids::bypassOn, 1.0f);
    setRealValue (ids::kneeHard, 1.0f);
    setRealValue (ids::autoRelease, 1.0f);
    editor->handleAsyncUpdate();

    // Host changes add no clickFlash child, unlike a user's click below.
    EXPECT_EQ (kiro::test::findChild (*editor, "clickFlash"), nullptr);
    EXPECT_EQ (child<juce::Button> ("kneeButton").getButtonText(), "soft");
    EXPECT_EQ (child<juce::Button> ("autoReleaseButton").getButtonText(), "auto");

    // The Release knob is locked at once, without the fade of a click.
    auto& dimmer = child<EphemeralOverlay> ("releaseDimmer");
    EXPECT_TRUE (dimmer.isVisible());
    // Alpha 0.4 at once with no timer running means the dimmer jumped to its end state rather than
    // fading.
    EXPECT_FLOAT_EQ (dimmer.getAlpha(), 0.4f);
    EXPECT_FALSE (dimmer.isTimerRunning());
    EXPECT_FALSE (child<juce::Slider> ("releaseKnob").isEnabled());
}

TEST_F (EditorTest, AUserClickOnAutoFlashesAndFadesTheReleaseLockIn)
{
    clickAsUser (child<juce::Button> ("autoReleaseButton"));

    EXPECT_GT (realValue (ids::autoRelease), 0.5f);
    auto* flash = kiro::test::findChild (*editor, "clickFlash");
    ASSERT_NE (flash, nullptr);
    // The flash covers exactly the clicked button.
    EXPECT_EQ (flash->getBounds(), child<juce::Component> ("autoReleaseButton").getBounds());
    EXPECT_EQ (child<juce::Button> ("autoReleaseButton").getButtonText(), "auto");
    EXPECT_TRUE (child<EphemeralOverlay> ("releaseDimmer").isVisible());
    EXPECT_FALSE (child<juce::Slider> ("releaseKnob").isEnabled());
}

TEST_F (EditorTest, BypassFromTheHostFadesTheDimmerBelowTheHeader)
{
    auto& dimmer = child<EphemeralOverlay> ("bypassDimmer");
    ASSERT_FALSE (dimmer.isVisible());

    setRealValue (ids::bypassOn, 1.0f);
    editor->handleAsyncUpdate();
    EXPECT_TRUE (dimmer.isVisible());
    // Unlike the release lock, the bypass dimmer fades in, towards alpha 0.8.
    EXPECT_EQ (dimmer.getMode(), EphemeralOverlay::fadeInMode);
    EXPECT_FLOAT_EQ (dimmer.getTargetAlpha(), 0.8f);
    EXPECT_TRUE (child<juce::Button> ("bypassButton").getToggleState());
    // y 64 keeps the dimmer below the header.
    EXPECT_EQ (dimmer.getY(), 64);
}

TEST_F (EditorTest, DualMonoReadsMonoAndIsDisabledOnAMonoTrack)
{
    // The editor is destroyed before the layout changes, so the new one is built against the mono
    // layout.
    editor.reset();
    juce::AudioProcessor::BusesLayout mono;
    mono.inputBuses.add (juce::AudioChannelSet::mono());
    mono.outputBuses.add (juce::AudioChannelSet::mono());
    ASSERT_TRUE (processor.setBusesLayout (mono));
    setRealValue (ids::dualMono, 1.0f);

    editor = std::make_unique<KIROAudioProcessorEditor> (processor);
    auto& button = child<juce::Button> ("dualMonoButton");
    EXPECT_EQ (button.getButtonText(), "MONO");
    EXPECT_FALSE (button.isEnabled());
    // The parameter is 1, yet on a mono track the button shows off and is disabled.
    EXPECT_FALSE (button.getToggleState());
}
