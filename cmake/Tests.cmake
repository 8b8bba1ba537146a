find_package(GTest REQUIRED)
include(GoogleTest)

# Tests link the plug-in's shared code: JUCE's modules and our sources are
# compiled once, in the KIRO target, for the plug-in and every test.
add_library(KiroTestSupport STATIC tests/support/TestMain.cpp)
target_link_libraries(KiroTestSupport PUBLIC KIRO KiroBinaryData GTest::gtest)
target_compile_definitions(KiroTestSupport PUBLIC $<TARGET_PROPERTY:KIRO,COMPILE_DEFINITIONS>)
target_include_directories(KiroTestSupport PUBLIC
    $<TARGET_PROPERTY:KIRO,INCLUDE_DIRECTORIES>
    "${CMAKE_CURRENT_SOURCE_DIR}/tests")
# PNG images of components and of the editor, written by the UI tests to be looked at.
target_compile_definitions(KiroTestSupport PUBLIC KIRO_SNAPSHOT_DIR="${CMAKE_CURRENT_BINARY_DIR}/snapshots")
kiro_enable_warnings(tests/support/TestMain.cpp)

set(KIRO_TEST_HOME "${CMAKE_CURRENT_BINARY_DIR}/test-home")

# One executable per folder of tests/; each test case becomes one ctest entry.
# Cases matching the optional SERIAL gtest filter run with no other test
# beside them: they need the display's keyboard focus, which a window of a
# test running in parallel on the same display would take.
function(kiro_add_test_folder name folder)
    cmake_parse_arguments(PARSE_ARGV 2 ARG "" "SERIAL" "")
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/${folder}/*.cpp")
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE KiroTestSupport)
    kiro_enable_warnings(${sources})
    # Presets and settings follow XDG_CONFIG_HOME when it is set: keep both in the test's folder.
    set(environment ENVIRONMENT "HOME=${KIRO_TEST_HOME}/${name}"
                    ENVIRONMENT_MODIFICATION "XDG_CONFIG_HOME=set:${KIRO_TEST_HOME}/${name}/.config")
    if(ARG_SERIAL)
        gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_PREFIX "${folder}." TEST_FILTER "-${ARG_SERIAL}"
            PROPERTIES ${environment})
        gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_PREFIX "${folder}." TEST_FILTER "${ARG_SERIAL}"
            PROPERTIES ${environment} RUN_SERIAL TRUE)
    else()
        gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_PREFIX "${folder}." PROPERTIES ${environment})
    endif()
endfunction()

kiro_add_test_folder(KiroParameterTests parameters)
kiro_add_test_folder(KiroCoreTests core)
kiro_add_test_folder(KiroEngineTests engine)
# Its own executable: it replaces the global operator new and delete.
kiro_add_test_folder(KiroEngineAllocTests engine_alloc)
kiro_add_test_folder(KiroUiTests ui)
kiro_add_test_folder(KiroEditorTests editor SERIAL "EditorKeyboardFocus.*")
kiro_add_test_folder(KiroConcurrencyTests concurrency)

if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/tests/integration/CMakeLists.txt")
    add_subdirectory(tests/integration)
endif()

if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/tests/e2e/CMakeLists.txt")
    add_subdirectory(tests/e2e)
endif()
