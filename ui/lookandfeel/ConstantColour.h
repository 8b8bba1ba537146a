#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <stdexcept>

/** A colour known while compiling. juce::Colour is made at run time, so a
    file-scope juce::Colour exists only once its file's initialisers have run,
    in an order no one controls; this one exists before any code runs, and
    objects anywhere may be built from it. Converts to juce::Colour wherever
    one is expected. */
class ConstantColour
{
public:
    constexpr explicit ConstantColour (juce::uint32 argbValue) noexcept : argb (argbValue) {}

    /** Eight hex digits, alpha first, as the framework reads colour text. */
    template <std::size_t size>
    constexpr explicit ConstantColour (const char (&argbText)[size]) : argb (parse (argbText))
    {
        static_assert (size == 9, "eight hex digits");
    }

    constexpr juce::uint32 getARGB() const noexcept { return argb; }
    operator juce::Colour() const noexcept { return juce::Colour (argb); }

private:
    static constexpr juce::uint32 digit (char c)
    {
        if (c >= '0' && c <= '9') return (juce::uint32) (c - '0');
        if (c >= 'a' && c <= 'f') return (juce::uint32) (c - 'a' + 10);
        if (c >= 'A' && c <= 'F') return (juce::uint32) (c - 'A' + 10);
        throw std::invalid_argument ("not a hex digit");
    }

    static constexpr juce::uint32 parse (const char* text)
    {
        juce::uint32 value = 0;
        for (int i = 0; i < 8; ++i)
            value = (value << 4) | digit (text[i]);
        return value;
    }

    juce::uint32 argb;
};

inline bool operator== (const ConstantColour& a, const juce::Colour& b) noexcept { return juce::Colour (a) == b; }
inline bool operator== (const juce::Colour& a, const ConstantColour& b) noexcept { return a == juce::Colour (b); }
inline bool operator!= (const ConstantColour& a, const juce::Colour& b) noexcept { return ! (a == b); }
inline bool operator!= (const juce::Colour& a, const ConstantColour& b) noexcept { return ! (a == b); }
