# The browser build's libraries (emcmake with Debian's emscripten). The native libraries come from
# the prefix web/deps/build makes (static archives built from Debian's own sources); the header-only
# ones from their Debian packages, seen through a folder of links so that the rest of /usr/include
# (the desktop's C library) stays out of sight. The targets carry the desktop build's names, so the
# folders' CMakeLists are the same for both builds.
set(RINGFALL_WEB_DEPS "" CACHE PATH "Prefix of the browser build's libraries (web/deps/build --print-prefix)")
if(NOT RINGFALL_WEB_DEPS OR NOT EXISTS "${RINGFALL_WEB_DEPS}/lib")
    message(FATAL_ERROR "RINGFALL_WEB_DEPS must name the prefix made by web/deps/build (scripts/web passes it).")
endif()
set(web_lib "${RINGFALL_WEB_DEPS}/lib")
set(web_include "${RINGFALL_WEB_DEPS}/include")

# emcc's JavaScript passes need Debian's node-acorn, which a node from outside Debian's archive
# does not look for where Debian puts it.
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)

# What the C++ library of this emscripten lacks (coroutine names, bit_cast, floating-point
# charconv), given ahead of the system headers to every C++ file.
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-I${PROJECT_SOURCE_DIR}/web/compat>)
# Exceptions are part of the engine's contract (a failing callback is logged, not fatal).
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

set(host_include "${CMAKE_BINARY_DIR}/host-include")
file(MAKE_DIRECTORY ${host_include})
foreach(dir glm nlohmann CLI spdlog fmt)
    if(NOT EXISTS /usr/include/${dir})
        message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/setup")
    endif()
    file(CREATE_LINK /usr/include/${dir} ${host_include}/${dir} SYMBOLIC)
endforeach()

# ringfall_web_archive(<target> <archive names...> [INCLUDES <dirs...>] [DEFINES <defs...>])
function(ringfall_web_archive target)
    cmake_parse_arguments(ARG "" "" "INCLUDES;DEFINES" ${ARGN})
    add_library(${target} INTERFACE IMPORTED GLOBAL)
    set(archives "")
    foreach(name ${ARG_UNPARSED_ARGUMENTS})
        if(NOT EXISTS ${web_lib}/lib${name}.a)
            message(FATAL_ERROR "${web_lib}/lib${name}.a is missing: rebuild the prefix with web/deps/build")
        endif()
        list(APPEND archives ${web_lib}/lib${name}.a)
    endforeach()
    set_target_properties(${target} PROPERTIES
        INTERFACE_LINK_LIBRARIES "${archives}"
        INTERFACE_INCLUDE_DIRECTORIES "${web_include};${ARG_INCLUDES}"
        INTERFACE_COMPILE_DEFINITIONS "${ARG_DEFINES}")
endfunction()

function(ringfall_host_headers target)
    cmake_parse_arguments(ARG "" "" "DEFINES" ${ARGN})
    add_library(${target} INTERFACE IMPORTED GLOBAL)
    set_target_properties(${target} PROPERTIES
        INTERFACE_INCLUDE_DIRECTORIES "${host_include}"
        INTERFACE_COMPILE_DEFINITIONS "${ARG_DEFINES}")
endfunction()

find_package(Threads REQUIRED)
ringfall_web_archive(SDL2::SDL2 SDL2 INCLUDES ${web_include}/SDL2)
ringfall_web_archive(SDL2_ttf::SDL2_ttf SDL2_ttf freetype z INCLUDES ${web_include}/SDL2 ${web_include}/freetype2)
ringfall_web_archive(SDL2_mixer::SDL2_mixer SDL2_mixer INCLUDES ${web_include}/SDL2)
ringfall_web_archive(PkgConfig::BULLET BulletDynamics BulletCollision LinearMath INCLUDES ${web_include}/bullet)
ringfall_web_archive(ringfall_sqlite3 sqlite3)
ringfall_web_archive(ringfall_zlib z)
ringfall_web_archive(ZLIB::ZLIB z)
ringfall_web_archive(ringfall_nettle nettle)
# The GL entry points are emscripten's own (WebGL 2, linked by the app's options).
add_library(PkgConfig::EPOXY INTERFACE IMPORTED GLOBAL)

ringfall_host_headers(glm::glm)
ringfall_host_headers(nlohmann_json::nlohmann_json)
ringfall_host_headers(CLI11::CLI11)
ringfall_host_headers(fmt::fmt-header-only DEFINES FMT_HEADER_ONLY=1)
ringfall_host_headers(spdlog::spdlog_header_only DEFINES SPDLOG_HEADER_ONLY)
add_library(ringfall_spdlog INTERFACE)
target_compile_definitions(ringfall_spdlog INTERFACE SPDLOG_FMT_EXTERNAL SPDLOG_HEADER_ONLY)
target_link_libraries(ringfall_spdlog INTERFACE spdlog::spdlog_header_only fmt::fmt-header-only)

ringfall_web_archive(ringfall_stb stb)
