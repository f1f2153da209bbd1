# Helpers shared by every folder: one static library per folder, strict warnings on our code.

# Clang before release 19 leaves C++14's sized deallocation off unless asked, and then declares no
# global operator delete(void*, size_t) for the object pool to hand blocks back with. GCC (and the
# standard) have it on.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-fsized-deallocation>)
endif()

# The same checks under both compilers, where the two name them differently. Clang's -Wshadow
# leaves out constructor parameters that shadow members and lambda parameters that shadow an
# uncaptured local, both of which GCC's -Wshadow reports: -Wshadow-all has them (and a member that
# hides a base class's). Clang's -Wconversion takes in -Wsign-conversion, which GCC leaves out of it
# for C++: without -Wno-sign-conversion, code clean under GCC would not build under clang.
function(ringfall_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wconversion -Werror)
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        target_compile_options(${target} PRIVATE -Wshadow-all -Wno-sign-conversion)
    endif()
    if(EMSCRIPTEN)
        # The desktop build is the one that holds the code to its warnings. The browser's clang 14
        # narrows 64-bit counts into its 32-bit size_t and says that its coroutines
        # (web/compat/coroutine) will move: those are off, and any other warning of its own is
        # shown without failing the build.
        target_compile_options(${target} PRIVATE -Wno-error -Wno-shorten-64-to-32
                                                 -Wno-deprecated-experimental-coroutine)
    endif()
endfunction()

# ringfall_library(<name> [FEATURES] [DEPS <targets...>] [PCH <headers...>] [NATIVE_ONLY <files...>])
# Builds every .cpp of the calling folder into a static library named <name>; with FEATURES, also
# those of its sub-folders (a folder of features, each in a sub-folder of its own). Files named
# *_web.cpp belong to the browser build only; NATIVE_ONLY names the files it leaves out (a
# *_web.cpp does their work there).
function(ringfall_library name)
    cmake_parse_arguments(ARG "FEATURES" "" "DEPS;PCH;NATIVE_ONLY" ${ARGN})
    if(ARG_FEATURES)
        file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    else()
        file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    endif()
    if(EMSCRIPTEN)
        foreach(file ${ARG_NATIVE_ONLY})
            list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${file})
        endforeach()
    else()
        list(FILTER sources EXCLUDE REGEX "_web\\.cpp$")
    endif()
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    ringfall_warnings(${name})
    if(ARG_PCH)
        target_precompile_headers(${name} PRIVATE ${ARG_PCH})
    endif()
endfunction()

# ringfall_test(<name> [DEPS <targets...>] [WRAPPER <command...>] [ENV <vars...>]
#               [LABELS <labels...>] [WINDOW_TESTS <gtest filter>] [WINDOW_SHARDS <n>] [SHARDS <n>])
# Builds every .cpp of the calling folder into one GoogleTest program registered with CTest.
# WINDOW_TESTS names the tests that open a window: CTest runs them as <name>_window under Xvfb
# with leak detection off (Mesa's driver leaks at unload), and the others as <name> with it on.
# WINDOW_SHARDS splits the window tests into n CTest entries, <name>_window_0 to _<n-1>, each a
# GoogleTest shard under an Xvfb of its own, so that `ctest -j` runs them side by side; SHARDS
# does the same for the other tests, as <name>_0 to _<n-1>.
# Programs labelled "threads" exercise other threads and also run under ThreadSanitizer.
function(ringfall_test name)
    cmake_parse_arguments(ARG "" "WINDOW_TESTS;WINDOW_SHARDS;SHARDS" "DEPS;WRAPPER;ENV;LABELS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(NOT sources)
        message(STATUS "${name}: no test sources yet")
        return()
    endif()
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ringfall_test_support ${ARG_DEPS} GTest::gtest_main GTest::gmock)
    ringfall_warnings(${name})
    # GoogleTest, GoogleMock, JSON and the fixture are in most test files: every program reuses
    # the one precompiled header of the support library (one per program would cost ~120 MB each).
    target_precompile_headers(${name} REUSE_FROM ringfall_test_support)
    set(env "RINGFALL_ASSETS=${PROJECT_SOURCE_DIR}/assets/resources;SDL_AUDIODRIVER=dummy")
    if(RINGFALL_SANITIZE)
        list(APPEND env "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
    endif()
    if(RINGFALL_TSAN)
        list(APPEND env "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1")
    endif()
    set(filter "")
    if(ARG_WINDOW_TESTS)
        set(filter "--gtest_filter=-${ARG_WINDOW_TESTS}")
        set(window_env "${env};${ARG_ENV};ASAN_OPTIONS=detect_leaks=0")
        if(ARG_WINDOW_SHARDS)
            math(EXPR last "${ARG_WINDOW_SHARDS} - 1")
            foreach(shard RANGE ${last})
                add_test(NAME ${name}_window_${shard} COMMAND xvfb-run -a -s "-screen 0 1280x720x24"
                         $<TARGET_FILE:${name}> --gtest_brief=1 --gtest_filter=${ARG_WINDOW_TESTS})
                set_tests_properties(${name}_window_${shard} PROPERTIES ENVIRONMENT
                    "${window_env};GTEST_TOTAL_SHARDS=${ARG_WINDOW_SHARDS};GTEST_SHARD_INDEX=${shard}"
                    TIMEOUT 900)
            endforeach()
        else()
            add_test(NAME ${name}_window COMMAND xvfb-run -a -s "-screen 0 1280x720x24" $<TARGET_FILE:${name}>
                     --gtest_brief=1 --gtest_filter=${ARG_WINDOW_TESTS})
            set_tests_properties(${name}_window PROPERTIES ENVIRONMENT "${window_env}" TIMEOUT 900)
        endif()
    endif()
    if(ARG_SHARDS)
        set(entries "")
        math(EXPR last "${ARG_SHARDS} - 1")
        foreach(shard RANGE ${last})
            add_test(NAME ${name}_${shard} COMMAND ${ARG_WRAPPER} $<TARGET_FILE:${name}> --gtest_brief=1 ${filter})
            set_tests_properties(${name}_${shard} PROPERTIES ENVIRONMENT
                "${env};${ARG_ENV};GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${shard}" TIMEOUT 900)
            list(APPEND entries ${name}_${shard})
        endforeach()
    else()
        add_test(NAME ${name} COMMAND ${ARG_WRAPPER} $<TARGET_FILE:${name}> --gtest_brief=1 ${filter})
        set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env};${ARG_ENV}" TIMEOUT 900)
        set(entries ${name})
    endif()
    if(ARG_LABELS)
        set_tests_properties(${entries} PROPERTIES LABELS "${ARG_LABELS}")
    endif()
    if("threads" IN_LIST ARG_LABELS)
        add_dependencies(thread_tests ${name})
    endif()
endfunction()

# ringfall_lookup_order(<target> <library names...>)
# Names the given shared libraries first among those <target> loads, in the order given. At start-up
# the loader looks each symbol up library by library in that order, and most of Debian's libraries
# bind every symbol at load (some 15,000 look-ups for the game): those most looked up in go first.
# Libraries that define the same symbols (Bullet's two halves; libstdc++ before libm, libgcc_s and
# libc) keep their order, so each symbol still binds where it did. The sanitizers' runtimes must come
# first themselves: their builds are left as they are; the browser build has no loader.
function(ringfall_lookup_order target)
    if(RINGFALL_SANITIZE OR RINGFALL_TSAN OR EMSCRIPTEN OR NOT TARGET ${target})
        return()
    endif()
    list(TRANSFORM ARGN PREPEND "-l")
    list(JOIN ARGN " " libs)
    target_link_options(${target} BEFORE PRIVATE "SHELL:-Wl,--push-state,--no-as-needed ${libs} -Wl,--pop-state")
endfunction()
