# Embedded resources. The order of this list is the order of the resource
# tables (namedResourceList / originalFilenames) and must not change.
set(KIRO_PRESET_NAMES
    "808 Texture" "Acoustic Guitar Juice" "Crunchy Mess" "Default" "Exciting Mix Bus"
    "Huge Drum Rooms" "I Like It Hot" "Kick Attack" "Loop Destroyer" "Loop Enhancer 1"
    "Loop Enhancer 2" "Master Touch" "Overheads Smoother" "Perfect Voice Leveler"
    "RockNRoll Vox" "Smooth" "Snare Top" "Sticky" "The One" "Vocal Push")

# The factory presets as one '|'-separated string, for tests that cannot read
# the resource table itself.
list(JOIN KIRO_PRESET_NAMES "|" KIRO_FACTORY_PRESETS_JOINED)

set(KIRO_RESOURCE_FILES)
foreach(preset IN LISTS KIRO_PRESET_NAMES)
    list(APPEND KIRO_RESOURCE_FILES "${CMAKE_CURRENT_SOURCE_DIR}/resources/presets/${preset}.tov")
endforeach()

# Fonts come from the npm registry (see package.json) and are copied under the
# names the plug-in looks them up by.
set(KIRO_FONT_PACKAGES "${CMAKE_CURRENT_SOURCE_DIR}/node_modules/@expo-google-fonts")
set(KIRO_FONT_DIR "${CMAKE_CURRENT_BINARY_DIR}/fonts")
set(KIRO_FONT_MAP
    "jost/900Black/Jost_900Black.ttf=JostBlack.ttf"
    "montserrat/700Bold/Montserrat_700Bold.ttf=MontserratBold.ttf"
    "montserrat/300Light/Montserrat_300Light.ttf=MontserratLight.ttf"
    "montserrat/500Medium/Montserrat_500Medium.ttf=MontserratMedium.ttf")

set(KIRO_FONT_FILES)
foreach(entry IN LISTS KIRO_FONT_MAP)
    string(REPLACE "=" ";" pair "${entry}")
    list(GET pair 0 source)
    list(GET pair 1 target)
    if(NOT EXISTS "${KIRO_FONT_PACKAGES}/${source}")
        message(FATAL_ERROR "Font ${source} is missing: run 'npm ci' in the source folder first")
    endif()
    configure_file("${KIRO_FONT_PACKAGES}/${source}" "${KIRO_FONT_DIR}/${target}" COPYONLY)
    list(APPEND KIRO_FONT_FILES "${KIRO_FONT_DIR}/${target}")
endforeach()

set(KIRO_IMAGE_DIR "${CMAKE_CURRENT_SOURCE_DIR}/resources/images")
list(APPEND KIRO_RESOURCE_FILES "${KIRO_IMAGE_DIR}/VELTA_KNOB_BLACK.png" ${KIRO_FONT_FILES})
foreach(image KIRO_BG KIRO_BG_BLUE KIRO_BG_PURPLE KIRO_BG_SKYBLUE KIRO_KNOB_BLUE KIRO_KNOB_WHITR KIRO_SLIDER)
    list(APPEND KIRO_RESOURCE_FILES "${KIRO_IMAGE_DIR}/${image}.png")
endforeach()

juce_add_binary_data(KiroBinaryData
    HEADER_NAME BinaryData.h
    NAMESPACE BinaryData
    SOURCES ${KIRO_RESOURCE_FILES})

# The VST3 is a shared object: without PIC the resource library does not link into it.
set_target_properties(KiroBinaryData PROPERTIES POSITION_INDEPENDENT_CODE ON)
