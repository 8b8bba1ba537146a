// Linked into the sanitizer builds only, which leave out the toolkit and the
// editor: the processor still has a window to hand out.
#include "core/EditorFactory.h"
#include "core/KIROAudioProcessor.h"

juce::AudioProcessorEditor* createKiroEditor (KIROAudioProcessor& processor)
{
    return new juce::GenericAudioProcessorEditor (processor);
}
