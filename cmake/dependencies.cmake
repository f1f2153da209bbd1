# Every third-party library comes from Debian's archive (scripts/setup installs them).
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
# zlib for the replay files' checksums (CRC-32), OpenSSL's libcrypto for their digests of the assets
# (opened when first used, so only its headers are needed at build time).
find_package(ZLIB REQUIRED)
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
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
