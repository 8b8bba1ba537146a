juce_add_plugin(KIRO
    PRODUCT_NAME "KIRO"
    VERSION ${PROJECT_VERSION}
    COMPANY_NAME "Tovrin"
    COMPANY_WEBSITE "https://tovrin.example"
    COMPANY_EMAIL "support@tovrin.example"
    COMPANY_COPYRIGHT "Copyright Tovrin. All rights reserved."
    PLUGIN_MANUFACTURER_CODE TVRN
    PLUGIN_CODE KRQ9
    FORMATS VST3
    VST3_CATEGORIES Fx Dynamics
    # The AAX wrapper is not built on this platform; its identity is set all the same.
    AAX_IDENTIFIER example.tovrin.kiro
    AAX_CATEGORY Dynamics
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT FALSE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS TRUE
    COPY_PLUGIN_AFTER_BUILD FALSE)

file(GLOB_RECURSE KIRO_SOURCES CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/parameters/*.cpp"
    "${CMAKE_CURRENT_SOURCE_DIR}/core/*.cpp"
    "${CMAKE_CURRENT_SOURCE_DIR}/engine/*.cpp")

# The sanitizer builds exercise the core and the engine (threads, host state,
# preset files) and are never opened in a window: they skip compiling the
# toolkit and the editor a third and fourth time and get the framework's
# generic editor instead.
if(KIRO_TSAN OR KIRO_FUZZ)
    list(APPEND KIRO_SOURCES "${CMAKE_CURRENT_SOURCE_DIR}/tests/support/GenericEditorFactory.cpp")
else()
    file(GLOB_RECURSE KIRO_WINDOW_SOURCES CONFIGURE_DEPENDS
        "${CMAKE_CURRENT_SOURCE_DIR}/ui/*.cpp"
        "${CMAKE_CURRENT_SOURCE_DIR}/editor/*.cpp")
    list(APPEND KIRO_SOURCES ${KIRO_WINDOW_SOURCES})
endif()

target_sources(KIRO PRIVATE ${KIRO_SOURCES})
kiro_enable_warnings(${KIRO_SOURCES})

target_include_directories(KIRO PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}")

target_compile_definitions(KIRO
    PUBLIC
        # Without this the class ids are the VST2-compatible ones and the state gets a foreign header.
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_USE_FLAC=0
        JUCE_USE_OGGVORBIS=0
        JUCE_STRICT_REFCOUNTEDPOINTER=1
        JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)

# The lanes' portable form, which a compiler for another processor builds:
# plain loops over four floats in place of SSE, and no wide form.
if(KIRO_PORTABLE_LANES)
    target_compile_definitions(KIRO PUBLIC KIRO_FLOAT_LANES_SSE=0 KIRO_NO_WIDE_VECTOR_PATH)
endif()

target_link_libraries(KIRO
    PRIVATE
        KiroBinaryData
        juce::juce_audio_utils
        juce::juce_dsp
    PUBLIC
        juce::juce_recommended_config_flags)
