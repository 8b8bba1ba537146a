# Sanitizer builds, each in a build folder of its own. The shared-code target
# carries JUCE's modules and our sources, so instrumenting it and its consumers
# covers every thread the tests start, the framework's own included.

if((KIRO_TSAN AND KIRO_FUZZ) OR (KIRO_ASAN AND (KIRO_TSAN OR KIRO_FUZZ)))
    message(FATAL_ERROR "KIRO_TSAN, KIRO_ASAN and KIRO_FUZZ need separate build folders")
endif()

function(kiro_instrument_shared_code)
    target_compile_options(KIRO PUBLIC ${ARGN} -g)
    target_link_options(KIRO PUBLIC ${ARGN})
endfunction()

# ThreadSanitizer (scripts/run-tsan.sh): the concurrency tests.
if(KIRO_TSAN)
    kiro_instrument_shared_code(-fsanitize=thread -fno-omit-frame-pointer)
endif()

# AddressSanitizer (build/asan, scripts/run-soak.sh --asan): unlike the thread
# and fuzz builds it keeps the editor, since the soak drives the real window.
# The end-to-end host has its own framework build and takes the same flags in
# tests/e2e.
set(KIRO_ASAN_FLAGS -fsanitize=address -fno-omit-frame-pointer)
if(KIRO_ASAN)
    kiro_instrument_shared_code(${KIRO_ASAN_FLAGS})
endif()
