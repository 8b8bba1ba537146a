# Warnings for the project's own sources only: JUCE's module sources are
# compiled inside the same targets and are not ours to fix.
set(KIRO_WARNING_FLAGS
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
    -Wcast-align -Wunused -Wnull-dereference -Wdouble-promotion -Wformat=2
    -Wno-missing-field-initializers)

# JUCE's headers are searched as system headers for our sources, so that the
# warnings speak only of our own code.
list(APPEND KIRO_WARNING_FLAGS "-isystem${JUCE_MODULES_DIR}")

function(kiro_enable_warnings)
    set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS "${KIRO_WARNING_FLAGS}")
endfunction()
