# Debian's JUCEConfig.cmake fails when it is loaded a second time in one
# configure, so everything that needs JUCE goes through this guard.
if(NOT TARGET juce::juce_core)
    find_package(JUCE 7.0.5 CONFIG REQUIRED)
endif()
