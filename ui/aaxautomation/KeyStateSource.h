#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace tovAaxAutomation
{
/** The keys and mouse buttons whose live state the automation gesture needs. */
enum class LiveKey
{
    control,
    shift,
    alt,
    leftWindows,
    rightWindows,
    leftMouse,
    rightMouse,
    middleMouse
};

/** The live state of keys and mouse buttons, asked at the moment of the
    question rather than taken from the last mouse event. */
class KeyStateSource
{
public:
    virtual ~KeyStateSource() = default;
    virtual bool isDown (LiveKey key) const noexcept = 0;
};

/** The source in force: the platform's, unless a test installed another. */
const KeyStateSource& keyStateSource() noexcept;

/** A source whose keys are set by hand (tests). */
class SettableKeyStateSource final : public KeyStateSource
{
public:
    bool isDown (LiveKey key) const noexcept override { return down[(size_t) key]; }

    void setDown (LiveKey key, bool isKeyDown) noexcept { down[(size_t) key] = isKeyDown; }
    void releaseAll() noexcept                          { down.fill (false); }

private:
    std::array<bool, 8> down {};
};

/** Installs a source for its lifetime (message thread, tests). */
class ScopedKeyStateSource final
{
public:
    explicit ScopedKeyStateSource (const KeyStateSource& source) noexcept;
    ~ScopedKeyStateSource();

private:
    const KeyStateSource* previous;

    JUCE_DECLARE_NON_COPYABLE (ScopedKeyStateSource)
};
} // namespace tovAaxAutomation
