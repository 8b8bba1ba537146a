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
