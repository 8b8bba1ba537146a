#include "core/KIROAudioProcessor.h"
#include "editor/KIROAudioProcessorEditor.h"

#include <benchmark/benchmark.h>

namespace
{
// What a host pays each time the user opens the plug-in's window.
void editorOpenClose (benchmark::State& state)
{
    KIROAudioProcessor processor;

    for (auto _ : state)
    {
        KIROAudioProcessorEditor editor (processor);
        benchmark::DoNotOptimize (&editor);
    }
}

// One full repaint of the window at its design size, software-rendered.
void editorPaint (benchmark::State& state)
{
    KIROAudioProcessor processor;
    KIROAudioProcessorEditor editor (processor);
    juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true, juce::SoftwareImageType());

    for (auto _ : state)
    {
        juce::Graphics g (image);
        editor.paintEntireComponent (g, true);
        benchmark::ClobberMemory();
    }
}
} // namespace

BENCHMARK (editorOpenClose)->Unit (benchmark::kMillisecond);
BENCHMARK (editorPaint)->Unit (benchmark::kMillisecond);
