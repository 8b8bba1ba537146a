# ThreadSanitizer build (scripts/run-tsan.sh). The shared-code target carries
# JUCE's modules, the core and the engine, so instrumenting it and its consumers
# covers every thread the tests start, the framework's own included.

if(KIRO_TSAN)
    if(KIRO_FUZZ)
        message(FATAL_ERROR "KIRO_TSAN and KIRO_FUZZ need separate build folders")
    endif()

    set(KIRO_TSAN_FLAGS -fsanitize=thread -fno-omit-frame-pointer)
    target_compile_options(KIRO PUBLIC ${KIRO_TSAN_FLAGS} -g)
    target_link_options(KIRO PUBLIC ${KIRO_TSAN_FLAGS})
endif()

# AddressSanitizer build of the plug-in and the end-to-end host (build/asan,
# scripts/run-soak.sh --asan): unlike the two above it keeps the editor, since
# the soak drives the real window. The host has its own framework build and
# takes the flags in tests/e2e.
if(KIRO_ASAN)
    if(KIRO_TSAN OR KIRO_FUZZ)
        message(FATAL_ERROR "KIRO_ASAN needs a build folder of its own")
    endif()

    set(KIRO_ASAN_FLAGS -fsanitize=address -fno-omit-frame-pointer)
    target_compile_options(KIRO PUBLIC ${KIRO_ASAN_FLAGS} -g)
    target_link_options(KIRO PUBLIC ${KIRO_ASAN_FLAGS})
endif()
