# libFuzzer targets, built only with -DKIRO_FUZZ=ON and clang (scripts/run-fuzz.sh).
# Every tests/fuzz/<Name>Fuzzer.cpp becomes the executable <Name>Fuzzer; its seed
# corpus lives in tests/fuzz/corpus/<Name>/ and an optional dictionary in
# tests/fuzz/<Name>.dict. The shared code is instrumented for coverage and
# built with the address and undefined-behaviour sanitizers, so a fuzzer
# reports memory errors anywhere below the input it was given.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "KIRO_FUZZ needs clang: configure with -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++")
endif()

set(KIRO_SANITIZERS -fsanitize=address,undefined)

target_compile_options(KIRO PUBLIC ${KIRO_SANITIZERS} -fsanitize=fuzzer-no-link -fno-omit-frame-pointer)
target_link_options(KIRO PUBLIC ${KIRO_SANITIZERS})

file(GLOB KIRO_FUZZ_SOURCES CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz/*Fuzzer.cpp")

add_custom_target(KiroFuzzers)

foreach(source IN LISTS KIRO_FUZZ_SOURCES)
    get_filename_component(name "${source}" NAME_WE)
    add_executable(${name} "${source}")
    target_link_libraries(${name} PRIVATE KIRO KiroBinaryData)
    target_compile_definitions(${name} PRIVATE $<TARGET_PROPERTY:KIRO,COMPILE_DEFINITIONS>)
    target_include_directories(${name} PRIVATE $<TARGET_PROPERTY:KIRO,INCLUDE_DIRECTORIES>)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    kiro_enable_warnings("${source}")
    add_dependencies(KiroFuzzers ${name})
endforeach()
