# Every third-party library comes from Debian's archive (scripts/setup installs them).
# The browser build finds its own (cmake/web.cmake).
if(EMSCRIPTEN)
    include(${CMAKE_CURRENT_LIST_DIR}/web.cmake)
    return()
endif()
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_mixer CONFIG REQUIRED)
find_package(SDL2_ttf CONFIG REQUIRED)
find_package(glm CONFIG REQUIRED)
find_package(nlohmann_json CONFIG REQUIRED)
find_package(fmt CONFIG REQUIRED)
find_package(spdlog CONFIG REQUIRED)
find_package(CLI11 CONFIG REQUIRED)
find_package(SQLite3 REQUIRED)
# zlib for the replay files' checksums (CRC-32), Nettle for their digests of the assets (SHA-256).
find_package(ZLIB REQUIRED)
# Debian's BulletConfig.cmake carries a relative include dir; pkg-config is reliable.
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
# libstb ships the implementations in its shared library; the headers live in /usr/include/stb.
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
if(RINGFALL_BUILD_TESTS)
    find_package(GTest CONFIG REQUIRED)
endif()
if(RINGFALL_BUILD_BENCH)
    find_package(benchmark CONFIG REQUIRED)
endif()

# Five libraries are linked into the programs instead of being loaded beside them at every start:
# each shared library costs a run its mapping, its relocations and the look-ups of its symbols
# (3,000 relocations and 50 pages for these five, about half a millisecond, on runs whose levels
# take a few milliseconds). SQLite, zlib and stb come from Debian's static archives; spdlog and fmt
# are used as the header-only libraries they also are (only five files include them).
find_library(RINGFALL_SQLITE3_ARCHIVE NAMES libsqlite3.a REQUIRED)
add_library(ringfall_sqlite3 INTERFACE)
target_include_directories(ringfall_sqlite3 SYSTEM INTERFACE ${SQLite3_INCLUDE_DIRS})
target_link_libraries(ringfall_sqlite3 INTERFACE ${RINGFALL_SQLITE3_ARCHIVE} ${CMAKE_DL_LIBS} Threads::Threads m)

find_library(RINGFALL_ZLIB_ARCHIVE NAMES libz.a REQUIRED)
add_library(ringfall_zlib INTERFACE)
target_include_directories(ringfall_zlib SYSTEM INTERFACE ${ZLIB_INCLUDE_DIRS})
target_link_libraries(ringfall_zlib INTERFACE ${RINGFALL_ZLIB_ARCHIVE})

pkg_check_modules(NETTLE REQUIRED nettle)
find_library(RINGFALL_NETTLE_ARCHIVE NAMES libnettle.a HINTS ${NETTLE_LIBRARY_DIRS} REQUIRED)
add_library(ringfall_nettle INTERFACE)
target_include_directories(ringfall_nettle SYSTEM INTERFACE ${NETTLE_INCLUDE_DIRS})
target_link_libraries(ringfall_nettle INTERFACE ${RINGFALL_NETTLE_ARCHIVE})

find_library(RINGFALL_STB_ARCHIVE NAMES libstb.a REQUIRED)
add_library(ringfall_stb INTERFACE)
target_include_directories(ringfall_stb SYSTEM INTERFACE ${STB_INCLUDE_DIRS})
target_link_libraries(ringfall_stb INTERFACE ${RINGFALL_STB_ARCHIVE} m)

add_library(ringfall_spdlog INTERFACE)
target_include_directories(ringfall_spdlog SYSTEM INTERFACE
    $<TARGET_PROPERTY:spdlog::spdlog_header_only,INTERFACE_INCLUDE_DIRECTORIES>)
target_compile_definitions(ringfall_spdlog INTERFACE SPDLOG_FMT_EXTERNAL)
target_link_libraries(ringfall_spdlog INTERFACE fmt::fmt-header-only Threads::Threads)
