/*
 * Builds a fixed piece of the editor and snapshots it at 200 % in idle, value-showing, fading and
 * inline-editing states. The piece holds two rotary knobs and a vertical fader whose read-out goes
 * to a caption label. Alongside the snapshots, brightPixelsIn counts near-white pixels in the big
 * knob's text box. This checks that the value text appears and then dims as its alpha falls.
 */
#include "SliderTestSupport.h"

#include "support/Snapshots.h"
#include "ui/lookandfeel/EmbeddedTypefaces.h"
#include "ui/lookandfeel/ScopedGlobalLookAndFeel.h"
#include "ui/lookandfeel/TovMarloLookAndFeel.h"
#include "ui/lookandfeel/UiPalette.h"
#include "ui/lookandfeel/VerticalSliderLookAndFeel.h"

#include "BinaryData.h"

namespace
{
constexpr float snapshotScale = 2.0f; // the artwork is made for 200 %

/** Part of the editor: a big and a small knob and the detail fader with its
    read-out label, where the editor puts them, over the background art. */
class SliderScene final : public juce::Component
{
public:
    SliderScene()
    {
        // The knobs sweep from 1.25π to 2.75π, 1.5π in all, and stop at both ends.
        const auto start = juce::MathConstants<float>::pi * 1.25f;
        const auto end = juce::MathConstants<float>::pi * 2.75f;

        for (auto* knob : { &bigKnob, &smallKnob })
        {
            knob->setSliderStyle (juce::Slider::RotaryVerticalDrag);
            knob->setRotaryParameters (start, end, true);
            knob->setLookAndFeel (&knobLookAndFeel);
            addAndMakeVisible (*knob);
        }

        bigKnob.getProperties().set ("knob_type", "blueBig");
        bigKnob.setRange (-40.0, 0.0);
        bigKnob.setValue (-18.0, juce::dontSendNotification);
        bigKnob.setValueFontHeight (26.0f);
        bigKnob.setValueTextFunction ([] (double v) { return juce::String (v, 1) + " dB"; });
        // Children take editor coordinates minus origin (36, 104): the big knob at editor (48,
        // 128) sits at (12, 24) in the scene.
        bigKnob.setBounds (48 - origin.x, 128 - origin.y, 112, 112);

        smallKnob.getProperties().set ("knob_type", "whiteSmall");
        smallKnob.setRange (0.0, 1.0);
        smallKnob.setValue (0.35, juce::dontSendNotification);
        smallKnob.setValueFontHeight (14.0f);
        smallKnob.setColour (juce::Slider::textBoxTextColourId, UiPalette::navy);
        smallKnob.setBounds (336 - origin.x, 128 - origin.y, 64, 64);

        fader.setSliderStyle (juce::Slider::LinearVertical);
        fader.setRange (0.0, 10.0);
        fader.setValue (5.0, juce::dontSendNotification);
        fader.setColour (juce::Slider::trackColourId, juce::Colours::transparentBlack);
        fader.setLookAndFeel (&faderLookAndFeel);
        fader.setValueOverlayEnabled (false);
        fader.setValueFontHeight (13.0f);
        fader.setValueFontBold (true);
        fader.setValueTextFunction ([this] (double v)
                                    { return juce::String (juce::jlimit (0.0, 1.0, fader.valueToProportionOfLength (v)) * 9.0, 2) + " dB"; });
        fader.setBounds (430 - origin.x, 120 - origin.y, 35, 171);
        addAndMakeVisible (fader);

        caption.setText ("detail", juce::dontSendNotification);
        caption.setFont (getMontserratFont (16.0f));
        caption.setColour (juce::Label::textColourId, juce::Colours::white);
        caption.setJustificationType (juce::Justification::centred);
        caption.setBounds (416 - origin.x, 288 - origin.y, 64, 20);
        addAndMakeVisible (caption);
        fader.setReadoutLabel (&caption);

        setSize (500, 220);
    }

    ~SliderScene() override
    {
        // The caption is declared after the fader, so it is destroyed first; detaching it here
        // keeps the fader from holding a pointer to a destroyed label.
        fader.setReadoutLabel (nullptr);

        for (auto* slider : { &bigKnob, &smallKnob, &fader })
        {
            // Open inline fields are closed and each slider drops its look-and-feel before the
            // member look-and-feels are destroyed.
            slider->closeInlineEditor();
            slider->setLookAndFeel (nullptr);
        }
    }

    void paint (juce::Graphics& g) override
    {
        // The whole art is scaled into 832 by 480 scene units and shifted by origin, so the scene
        // shows the region of the art under its children.
        g.drawImage (art, { static_cast<float> (-origin.x), static_cast<float> (-origin.y), 832.0f, 480.0f });
    }

    juce::Image snapshot()
    {
        juce::Image image (juce::Image::ARGB, juce::roundToInt (static_cast<float> (getWidth()) * snapshotScale),
                           juce::roundToInt (static_cast<float> (getHeight()) * snapshotScale), true, juce::SoftwareImageType());
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (snapshotScale));
        // false keeps each component's alpha, so the fading value text is captured dimmed.
        paintEntireComponent (g, false);
        return image;
    }

    const juce::Point<int> origin { 36, 104 };
    const juce::Image art = juce::ImageCache::getFromMemory (BinaryData::KIRO_BG_png, BinaryData::KIRO_BG_pngSize);
    TovMarloLookAndFeel knobLookAndFeel;
    VerticalSliderLookAndFeel faderLookAndFeel {
        juce::ImageCache::getFromMemory (BinaryData::KIRO_SLIDER_png, BinaryData::KIRO_SLIDER_pngSize), 0.5f
    };
    InteractiveSlider bigKnob, smallKnob, fader;
    juce::Label caption;
};

/** Near-white pixels inside a rectangle of the scene, in scene pixels. */
int brightPixelsIn (const juce::Image& image, juce::Rectangle<int> area)
{
    auto count = 0;
    // The area is in scene units; doubling it matches the 200 % image, so a 112 by 32 box covers
    // 224 by 64 pixels.
    const auto scaled = (area.toFloat() * snapshotScale).toNearestInt();

    for (auto y = scaled.getY(); y < scaled.getBottom(); ++y)
        for (auto x = scaled.getX(); x < scaled.getRight(); ++x)
            count += image.getPixelAt (x, y).getBrightness() > 0.9f ? 1 : 0;

    return count;
}

using SliderGallery = kiro::test::SliderFixture;
} // namespace

TEST_F (SliderGallery, IdleShowingValueAndInlineEditing)
{
    const ScopedGlobalLookAndFeel fonts;
    SliderScene scene;
    // A 112 by 32 box centred on the big knob, where its value text is drawn.
    const auto bigTextBox = scene.bigKnob.getBounds().withSizeKeepingCentre (112, 32);

    const auto idle = scene.snapshot();
    EXPECT_TRUE (kiro::test::writeSnapshot (idle, "widgets/slider-idle"));

    for (auto* knob : { &scene.bigKnob, &scene.smallKnob })
    {
        // A press and release starts each knob's value display, which the idle snapshot lacks.
        knob->mouseDown (mouseEvent (*knob, { 20.0f, 20.0f }, false));
        knob->mouseUp (mouseEvent (*knob, { 20.0f, 20.0f }, false));
    }
    scene.fader.showValueReadout();

    const auto showing = scene.snapshot();
    EXPECT_TRUE (kiro::test::writeSnapshot (showing, "widgets/slider-showing-value"));
    EXPECT_EQ (scene.caption.getText(), "4.50 dB");
    EXPECT_GT (brightPixelsIn (showing, bigTextBox), brightPixelsIn (idle, bigTextBox) + 200)
        << "the value text is drawn over the big knob";

    // Halfway through the fade the text is about half as strong.
    scene.bigKnob.timerCallback();
    clock.advance (250);
    scene.bigKnob.timerCallback();
    // The first timer call and a second one 250 ms of manual clock later put the fade at half
    // strength.
    EXPECT_NEAR (scene.bigKnob.getValueAlpha(), 0.5f, 1.0e-6f);
    const auto fading = scene.snapshot();
    EXPECT_LT (brightPixelsIn (fading, bigTextBox), brightPixelsIn (showing, bigTextBox));

    scene.bigKnob.mouseDoubleClick (mouseEvent (scene.bigKnob, { 56.0f, 56.0f }, false, 2));
    // The fields are left uncommitted; the scene's destructor closes them.
    scene.bigKnob.getInlineEditor()->getCurrentTextEditor()->setText ("-12,5", false);
    scene.smallKnob.mouseDoubleClick (mouseEvent (scene.smallKnob, { 32.0f, 32.0f }, false, 2));
    scene.smallKnob.getInlineEditor()->getCurrentTextEditor()->setText ("0.8", false);
    EXPECT_TRUE (kiro::test::writeSnapshot (scene.snapshot(), "widgets/slider-inline-editing"));
}
