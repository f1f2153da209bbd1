# Helpers shared by every folder: one static library per folder, strict warnings on our code.

function(ringfall_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()

# ringfall_library(<name> [DEPS <targets...>] [PCH <headers...>])
# Builds every .cpp of the calling folder into a static library named <name>.
function(ringfall_library name)
    cmake_parse_arguments(ARG "" "" "DEPS;PCH" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    ringfall_warnings(${name})
    if(ARG_PCH)
        target_precompile_headers(${name} PRIVATE ${ARG_PCH})
    endif()
endfunction()

# ringfall_test(<name> [DEPS <targets...>] [WRAPPER <command...>] [PCH <headers...>])
# Builds every .cpp of the calling folder into one GoogleTest program registered with CTest.
function(ringfall_test name)
    cmake_parse_arguments(ARG "" "" "DEPS;WRAPPER;PCH;ENV" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(NOT sources)
        message(STATUS "${name}: no test sources yet")
        return()
    endif()
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ringfall_test_support ${ARG_DEPS} GTest::gtest_main GTest::gmock)
    ringfall_warnings(${name})
    # GoogleTest, GoogleMock and the fixture are in every test file: parse them once per program.
    target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <gmock/gmock.h>
        ${PROJECT_SOURCE_DIR}/tests/support/headless_fixture.h ${ARG_PCH})
    add_test(NAME ${name} COMMAND ${ARG_WRAPPER} $<TARGET_FILE:${name}> --gtest_brief=1)
    set(env "RINGFALL_ASSETS=${PROJECT_SOURCE_DIR}/assets/resources;SDL_AUDIODRIVER=dummy")
    if(RINGFALL_SANITIZE)
        # Mesa's driver leaks a few hundred bytes at unload; our own leaks are caught by the
        # non-GL suites, which keep leak detection on.
        list(APPEND env "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
    endif()
    if(RINGFALL_TSAN)
        list(APPEND env "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1")
    endif()
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env};${ARG_ENV}" TIMEOUT 900)
endfunction()
