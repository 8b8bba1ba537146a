// Replaces the global allocation functions of this test executable (and only
// this one) to count heap allocations made on the audio thread.

#include "core/KIROAudioProcessor.h"
#include "parameters/ParameterIds.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
// Only CountingScope sets this flag, so only allocations made on the thread that holds a scope,
// while the scope lasts, are counted.
thread_local bool countingThisThread = false;
// Each test sets this to zero before a scope and reads it after the scope ends.
std::atomic<int> allocationsWhileCounting { 0 };

// Counts before allocating, so a request that fails is still counted. A size of zero is raised to
// 1, so that a null result from malloc means failure and throws bad_alloc.
void* allocate (std::size_t size)
{
    if (countingThisThread)
        allocationsWhileCounting.fetch_add (1);

    if (auto* memory = std::malloc (size == 0 ? 1 : size))
        return memory;

    throw std::bad_alloc();
}

// std::aligned_alloc needs a size that is a whole multiple of the alignment, so the size is
// rounded up: 20 bytes at alignment 16 gives (20 + 15) / 16 * 16 = 32.
void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    if (countingThisThread)
        allocationsWhileCounting.fetch_add (1);

    const auto align = static_cast<std::size_t> (alignment);
    if (auto* memory = std::aligned_alloc (align, (size + align - 1) / align * align))
        return memory;

    throw std::bad_alloc();
}
} // namespace

// Every plain and array new goes through allocate, so any use of the heap through new on a
// counting thread is counted.
void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
// The nothrow forms turn bad_alloc into a null return, as the nothrow overloads require.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }
// Every delete form releases memory with std::free, which matches both malloc and aligned_alloc
// above; the size and alignment arguments are ignored.
void operator delete (void* memory) noexcept { std::free (memory); }
void operator delete[] (void* memory) noexcept { std::free (memory); }
void operator delete (void* memory, std::size_t) noexcept { std::free (memory); }
void operator delete[] (void* memory, std::size_t) noexcept { std::free (memory); }
void operator delete (void* memory, std::align_val_t) noexcept { std::free (memory); }
void operator delete[] (void* memory, std::align_val_t) noexcept { std::free (memory); }
void operator delete (void* memory, std::size_t, std::align_val_t) noexcept { std::free (memory); }
void operator delete[] (void* memory, std::size_t, std::align_val_t) noexcept { std::free (memory); }

namespace
{
// Counting lasts from the scope's construction to its destruction, on the thread that creates it.
// The destructor clears the flag outright, so nesting one scope inside another would end counting
// early.
struct CountingScope
{
    CountingScope() { countingThisThread = true; }
    ~CountingScope() { countingThisThread = false; }
};

// Converts the real value into the parameter's 0 to 1 range and sets it, notifying the host, as
// the message thread would.
void setParameter (KIROAudioProcessor& processor, const char* id, float realValue)
{
    auto* parameter = processor.parameterState.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (realValue));
}
} // namespace

// Proves the replaced operators are in use: one new inside a scope adds exactly one to the count.
TEST (AudioThreadAllocations, CounterSeesAnAllocation)
{
    allocationsWhileCounting = 0;
    {
        const CountingScope counting;
        // Storing through a volatile pointer keeps the new and delete from being optimised away.
        auto* volatile probe = new int (3);
        delete probe;
    }
    EXPECT_EQ (allocationsWhileCounting.load(), 1);
}

// Sweeps 29 kinds of change, each followed by 14 block sizes, in stereo and then in mono, and
// requires processBlock to allocate nothing in every block.
TEST (AudioThreadAllocations, ProcessBlockAllocatesNothingAcrossChangesResetsAndBlockSizes)
{
    KIROAudioProcessor processor;
    // Blocks of up to 10000 samples run below although the processor is prepared for 512, so
    // processBlock must handle blocks larger than the prepared size without growing any buffer.
    processor.prepareToPlay (48000.0, 512);

    // Each step changes something between blocks, on the message thread.
    const std::vector<std::function<void()>> changes {
        [] {},
        [&] { setParameter (processor, kiro::ids::threshold, -40.0f); },
        [&] { setParameter (processor, kiro::ids::mode, 1.0f); },        // type change: crossfade, redesign
        [&] { setParameter (processor, kiro::ids::safeMode, 2.0f); },    // limiter mode
        [&] { setParameter (processor, kiro::ids::autoRelease, 1.0f); }, // release mode
        [&] { setParameter (processor, kiro::ids::dualMono, 1.0f); },
        [&] { setParameter (processor, kiro::ids::outputHpf, 2000.0f); }, // filter sweeps
        [&] { setParameter (processor, kiro::ids::outputLpf, 500.0f); },
        [&] { setParameter (processor, kiro::ids::scHpf, 120.0f); },
        [&] { setParameter (processor, kiro::ids::detectorPeak, 0.0f); },
        [&] { setParameter (processor, kiro::ids::kneeHard, 1.0f); },
        [&] { setParameter (processor, kiro::ids::inputGain, 30.0f); },
        [&] { setParameter (processor, kiro::ids::outputGain, -10.0f); },
        [&] { setParameter (processor, kiro::ids::drive, 1.0f); },
        [&] { setParameter (processor, kiro::ids::detail, 10.0f); },
        [&] { setParameter (processor, kiro::ids::depth, 12.0f); },
        [&] { setParameter (processor, kiro::ids::tilt, -6.0f); },
        [&] { setParameter (processor, kiro::ids::clarity, 6.0f); },
        [&] { setParameter (processor, kiro::ids::autoGainOn, 1.0f); },
        [&] { setParameter (processor, kiro::ids::mix, 0.4f); },
        [&] { setParameter (processor, kiro::ids::bypassOn, 1.0f); },
        [&] { setParameter (processor, kiro::ids::bypassOn, 0.0f); },
        [&] { processor.requestEngineReset(); },
        [&] { processor.setV3Enabled (true); },
        [&] { setParameter (processor, kiro::ids::trafoOn, 0.0f); },     // transformer ramps out
        [&] { setParameter (processor, kiro::ids::trafoOn, 1.0f); setParameter (processor, kiro::ids::drive, 0.3f); },
        [&] { processor.setV3Enabled (false); setParameter (processor, kiro::ids::detail, 0.0f); },
        [&] { setParameter (processor, kiro::ids::mode, 3.0f); setParameter (processor, kiro::ids::dualMono, 0.0f); },
        [&] { setParameter (processor, kiro::ids::safeMode, 0.0f); setParameter (processor, kiro::ids::autoRelease, 0.0f); },
    };

    const int blockSizes[] { 1, 2, 3, 7, 32, 64, 100, 256, 512, 1000, 2048, 4096, 8192, 10000 };
    juce::Random random (5);
    juce::MidiBuffer midi;
    int blocks = 0;

    for (const auto channels : { 2, 1 })
    {
        for (const auto& change : changes)
        {
            // The change is applied outside the counting scope, so only processBlock's own
            // allocations are counted.
            change();

            for (const auto blockSize : blockSizes)
            {
                // The buffer is built before the scope opens, so its own allocation is not
                // counted.
                juce::AudioBuffer<float> buffer (channels, blockSize);
                for (int ch = 0; ch < channels; ++ch)
                    for (int n = 0; n < blockSize; ++n)
                        buffer.setSample (ch, n, 0.9f * (2.0f * random.nextFloat() - 1.0f));

                allocationsWhileCounting = 0;
                {
                    const CountingScope counting;
                    processor.processBlock (buffer, midi);
                }
                // ASSERT stops the test at the first block that allocates and names its channel
                // count and size.
                ASSERT_EQ (allocationsWhileCounting.load(), 0) << channels << " channels, block of " << blockSize;
                ++blocks;
            }
        }
    }

    // Confirms that every block ran: 2 channel counts × 29 changes × 14 sizes = 812 blocks.
    EXPECT_EQ (blocks, 2 * (int) changes.size() * (int) std::size (blockSizes));
}

TEST (AudioThreadAllocations, CharacterMovesEveryBlockAllocateNothing)
{
    // Tone moves in every block, so most land during a crossfade and wait;
    // drive, detail, the transformer and the colour stage switch in between.
    KIROAudioProcessor processor;
    // A second sample rate and a small block size: 64 samples at 44.1 kHz.
    processor.prepareToPlay (44100.0, 64);

    juce::Random random (9);
    juce::MidiBuffer midi;
    // One buffer is reused for all 400 blocks and is allocated before any counting.
    juce::AudioBuffer<float> buffer (2, 64);

    // The three tone settings move in every block; the other settings change every 3rd, 5th, 11th,
    // 13th and 7th block, so their changes fall in different combinations.
    for (int block = 0; block < 400; ++block)
    {
        setParameter (processor, kiro::ids::depth, 48.0f * random.nextFloat() - 24.0f);
        setParameter (processor, kiro::ids::tilt, 24.0f * random.nextFloat() - 12.0f);
        setParameter (processor, kiro::ids::clarity, 24.0f * random.nextFloat() - 12.0f);

        if (block % 3 == 0)
            setParameter (processor, kiro::ids::detail, 10.0f * random.nextFloat());
        if (block % 5 == 0)
            setParameter (processor, kiro::ids::drive, random.nextFloat());
        if (block % 11 == 0)
            setParameter (processor, kiro::ids::trafoOn, random.nextBool() ? 1.0f : 0.0f);
        if (block % 13 == 0)
            setParameter (processor, kiro::ids::dualMono, random.nextBool() ? 1.0f : 0.0f);
        if (block % 7 == 0)
            processor.setV3Enabled (random.nextBool());

        for (int ch = 0; ch < 2; ++ch)
            for (int n = 0; n < 64; ++n)
                buffer.setSample (ch, n, 0.5f * (2.0f * random.nextFloat() - 1.0f));

        allocationsWhileCounting = 0;
        {
            const CountingScope counting;
            processor.processBlock (buffer, midi);
        }
        ASSERT_EQ (allocationsWhileCounting.load(), 0) << "block " << block;
    }
}

TEST (AudioThreadAllocations, AutomaticReleaseAndAutoGainAllocateNothing)
{
    // Both on throughout, while every setting the programme detectors and the
    // auto-gain's fingerprint read moves between blocks, in stereo and mono.
    KIROAudioProcessor processor;
    // Both modes are switched on before the loop, so they stay active in every block unless the
    // every-17th-block toggle turns auto-gain off.
    processor.prepareToPlay (48000.0, 128);
    setParameter (processor, kiro::ids::autoRelease, 1.0f);
    setParameter (processor, kiro::ids::autoGainOn, 1.0f);

    juce::Random random (13);
    juce::MidiBuffer midi;

    for (int block = 0; block < 600; ++block)
    {
        setParameter (processor, kiro::ids::threshold, -40.0f * random.nextFloat());
        setParameter (processor, kiro::ids::inputGain, 90.0f * random.nextFloat() - 45.0f);
        // Release times range from 10 to 1010 ms.
        setParameter (processor, kiro::ids::releaseMs, 10.0f + 1000.0f * random.nextFloat());

        if (block % 7 == 0)
            setParameter (processor, kiro::ids::mode, (float) random.nextInt (4));
        if (block % 11 == 0)
            setParameter (processor, kiro::ids::dualMono, random.nextBool() ? 1.0f : 0.0f);
        if (block % 17 == 0)
            setParameter (processor, kiro::ids::autoGainOn, random.nextBool() ? 1.0f : 0.0f);
        // Every 23rd block requests an engine reset, which the next processBlock then runs inside
        // the counting scope.
        if (block % 23 == 0)
            processor.requestEngineReset();

        // The first 300 blocks are stereo and the rest are mono, on a processor that is prepared
        // only once.
        const auto channels = block < 300 ? 2 : 1;
        juce::AudioBuffer<float> buffer (channels, 128);
        for (int ch = 0; ch < channels; ++ch)
            for (int n = 0; n < 128; ++n)
                buffer.setSample (ch, n, (block % 40 < 20 ? 0.9f : 0.01f) * (2.0f * random.nextFloat() - 1.0f));

        allocationsWhileCounting = 0;
        {
            const CountingScope counting;
            processor.processBlock (buffer, midi);
        }
        ASSERT_EQ (allocationsWhileCounting.load(), 0) << "block " << block;
    }
}
