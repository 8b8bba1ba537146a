/*
 * Builds the plugin's processor. The constructor creates the parameter tree, the preset library,
 * one listener per tracked parameter and the compressor engine. It then fills both slot blocks
 * from the initial state and starts the poller that drives handleAsyncUpdate. prepareToPlay and
 * releaseResources set preparedBlockSize, which processBlock checks before doing any work.
 * processBlock then carries out a reset requested from another thread, passes this block's analog
 * drift into the engine and lets the engine process the buffer. The meter getters read the
 * engine's atomics and return fixed values while there is no engine.
 */
#include "core/KIROAudioProcessor.h"

#include "core/EditorFactory.h"
#include "parameters/ParameterIds.h"
#include "parameters/ParameterLayout.h"
#include "parameters/ToggleValue.h"

KIROAudioProcessor::KIROAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                               .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                               .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameterState (*this, nullptr, kiro::ids::treeType, createParameterLayout()),
      poller ([this] { handleAsyncUpdate(); })
{
    // Stamped on the live tree; captureLiveState stamps the same property on every slot block it
    // writes.
    parameterState.state.setProperty (kiro::ids::filterOffSentinelsVersion, 1, nullptr);

    // Creates the preset folders and installs the factory presets; it records
    // its own failures and never throws.
    presetLibrary = std::make_unique<PresetLibrary> (parameterState, "KIRO");

    // The raw atomics are cached once so processBlock can read dual mono and drive without a
    // look-up by id. Either may stay null, and processBlock then treats dual mono as off and drive
    // as 0.
    dualMonoValue = parameterState.getRawParameterValue (kiro::ids::dualMono);
    driveValue = parameterState.getRawParameterValue (kiro::ids::drive);

    // The ids are copied in order, so index i names the same parameter in every tracked array and
    // in bit i of each diff mask.
    for (size_t i = 0; i < trackedParameterIds.size(); ++i)
        trackedParameterIds[i] = kiro::ids::KiroParameterIds[i];

    for (size_t i = 0; i < trackedParameterIds.size(); ++i)
    {
        // An id missing from the tree leaves a null entry. That parameter gets no listener and is
        // skipped by every dirty check.
        trackedParameters[i] = parameterState.getParameter (trackedParameterIds[i]);
        trackedRules[i] = kiro::dirtyRuleFor (trackedParameterIds[i]);

        // Each listener carries its own index, so trackedParameterChanged never has to compare
        // strings.
        trackedListeners[i].owner = this;
        trackedListeners[i].index = (int) i;

        if (trackedParameters[i] != nullptr)
            parameterState.addParameterListener (trackedParameterIds[i], &trackedListeners[i]);
    }

    engine = std::make_unique<CompressorEngine> (parameterState);

    // Both slots start as the initial state, without reference values yet.
    isStateA = true;
    captureLiveState (slotBlocks[0]);
    isStateA = false;
    captureLiveState (slotBlocks[1]);
    // isStateA ends true, so slot A is active and slot B lives only as its stored block.
    isStateA = true;

    parameterState.state.setProperty (kiro::ids::isStateA, true, nullptr);
    // Starts the 16 ms timer of the poller that was built with handleAsyncUpdate as its callback;
    // the destructor stops it first.
    poller.startTimer (16);
}

KIROAudioProcessor::~KIROAudioProcessor()
{
    // Stopped and cleared before anything else, so no callback reaches handleAsyncUpdate while the
    // listeners and engine are torn down.
    poller.stopTimer();
    poller.clearPending();
    cancelPendingUpdate();
    notifyPending = false;

    // Only the ids the constructor filled in are unregistered, and this happens before the engine
    // and preset library go.
    for (size_t i = 0; i < trackedParameterIds.size(); ++i)
        if (trackedParameterIds[i].isNotEmpty())
            parameterState.removeParameterListener (trackedParameterIds[i], &trackedListeners[i]);

    // The engine is destroyed before the preset library, the reverse of their creation order.
    engine.reset();
    presetLibrary.reset();
}

juce::AudioProcessorValueTreeState::ParameterLayout KIROAudioProcessor::createParameterLayout()
{
    return kiro::buildParameterLayout();
}

//==============================================================================
void KIROAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    // Held so that preparation cannot interleave with slot operations, which hold the same lock.
    const juce::ScopedLock lock (stateLock);

    // prepare resets everything, so an earlier request has nothing left to do.
    engineResetRequested = false;

    if (engine != nullptr)
        engine->prepare (sampleRate, samplesPerBlock);

    analogDrift.prepare (sampleRate, samplesPerBlock);
    // Clamped to at least 1 because processBlock treats anything below 1 as unprepared. A host
    // passing 0 therefore still counts as prepared.
    preparedBlockSize = juce::jmax (1, samplesPerBlock);
}

void KIROAudioProcessor::releaseResources()
{
    // With 0 here, processBlock clears its buffer and returns until the next prepareToPlay.
    preparedBlockSize = 0;
    cancelPendingUpdate();
    notifyPending = false;

    if (engine != nullptr)
        engine->meters.publish (0.0f, 0.0f, 0.0f, 0.0f); // silent peaks, no gain change
}

void KIROAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const juce::ScopedNoDenormals noDenormals;

    const auto numChannels = buffer.getNumChannels();
    // An unprepared processor, or a channel count other than 1 or 2, produces a silent buffer.
    if (preparedBlockSize.load (std::memory_order_relaxed) < 1 || numChannels < 1 || numChannels > 2)
    {
        buffer.clear();
        return;
    }

    // A zero-length block must leave a pending reset pending and the drift where it is.
    if (buffer.getNumSamples() == 0)
        return;

    // Read first: an exchange on every block would wait for the block's
    // stores to drain.
    if (engineResetRequested.load (std::memory_order_relaxed) && engineResetRequested.exchange (false)
        && engine != nullptr)
        engine->reset();

    const auto dualMono = dualMonoValue != nullptr && kiro::isToggleOn (dualMonoValue->load (std::memory_order_relaxed));
    // Drive is clamped into 0..1 before it reaches the drift; a raw 1.3, for example, becomes 1.
    const auto drive = driveValue == nullptr ? 0.0f : juce::jlimit (0.0f, 1.0f, driveValue->load (std::memory_order_relaxed));

    // The drift advances once per non-empty block even when there is no engine.
    DriftValues driftValues;
    analogDrift.nextBlock (driftValues, dualMono, drive);

    if (engine == nullptr)
        return;

    // The drift values and the V3 switch are copied into the engine on the audio thread just
    // before process, so the engine only sees them change between blocks.
    engine->drift = driftValues;
    engine->v3Enabled = v3Enabled.load (std::memory_order_relaxed);
    engine->process (buffer, midi);
}

bool KIROAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // Mono or stereo only, with the input matching the output; mono in with stereo out is refused.
    const auto& output = layouts.getMainOutputChannelSet();
    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == output;
}

//==============================================================================
juce::AudioProcessorEditor* KIROAudioProcessor::createEditor()
{
    return createKiroEditor (*this);
}

//==============================================================================
bool KIROAudioProcessor::setV3Enabled (bool enabled) noexcept
{
    // The audio thread hands the switch to the engine at the start of the next
    // block; writing the engine's copy from here would race with it.
    v3Enabled = enabled;
    return enabled;
}

juce::String KIROAudioProcessor::getAutoGainDebugText() const
{
    return engine != nullptr ? engine->getAutoGainDebugText() : juce::String ("AG dbg\nnot ready");
}

float KIROAudioProcessor::getOutputLevelDb (int channel) const noexcept
{
    // -100 dB is returned while there is no engine. Channel 0 reads the left peak, and any other
    // value reads the right.
    if (engine == nullptr)
        return -100.0f;
    return (channel != 0 ? engine->meters.outputPeakDbR : engine->meters.outputPeakDbL).load (std::memory_order_relaxed);
}

float KIROAudioProcessor::getGainReductionDb (int channel) const noexcept
{
    // 0 dB of reduction is returned while there is no engine; as with levels, any channel other
    // than 0 reads the right side.
    if (engine == nullptr)
        return 0.0f;
    return (channel != 0 ? engine->meters.minGainReductionDbR : engine->meters.minGainReductionDbL).load (std::memory_order_relaxed);
}

std::uint32_t KIROAudioProcessor::getMeterUpdateCounter() const noexcept
{
    return engine != nullptr ? engine->meters.updateCounter.load() : 0u;
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new KIROAudioProcessor();
}
