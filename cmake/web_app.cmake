# The browser build of the game (included from app/CMakeLists.txt under emcmake): build-web/dist/
# gets index.html and its page files, ringfall.js (the loader), ringfall.wasm and ringfall.data,
# the preloaded files: the settings assets, the baked sounds and the two fonts the text uses.
set(RINGFALL_SOUNDS_DIR "" CACHE PATH "Folder of the baked sounds (a desktop build's assets/generated)")
if(NOT EXISTS "${RINGFALL_SOUNDS_DIR}/sounds")
    message(FATAL_ERROR "RINGFALL_SOUNDS_DIR must name a folder with the baked sounds/ (scripts/web bakes them).")
endif()
set(dist ${CMAKE_BINARY_DIR}/dist)
set(font_dir /usr/share/fonts/truetype/dejavu)

# The two fonts cut down to the characters a page of the game can show (Latin-1, punctuation,
# arrows, the symbols and dingbats of its icons): a fifth of their size, under the same names.
find_program(RINGFALL_PYFTSUBSET pyftsubset REQUIRED)
set(font_unicodes "U+0000-00FF,U+0131,U+0152-0153,U+02C6,U+02DA,U+02DC,U+2000-206F,U+20AC,U+2122,U+2190-21FF,U+2212,U+2500-27FF,U+FFFD")
set(fonts ${CMAKE_BINARY_DIR}/fonts)
set(font_files "")
foreach(face DejaVuSans DejaVuSans-Bold)
    add_custom_command(OUTPUT ${fonts}/${face}.ttf
        COMMAND ${CMAKE_COMMAND} -E make_directory ${fonts}
        COMMAND ${RINGFALL_PYFTSUBSET} ${font_dir}/${face}.ttf --unicodes=${font_unicodes} --layout-features=*
                --output-file=${fonts}/${face}.ttf
        DEPENDS ${font_dir}/${face}.ttf
        COMMENT "Cutting ${face}.ttf down to the game's characters"
        VERBATIM)
    list(APPEND font_files ${fonts}/${face}.ttf)
endforeach()
add_custom_target(ringfall_fonts DEPENDS ${font_files})

# The music goes as Opus beside the package (web/src/encode_music.mjs), the WAV only as the
# fallback of a browser that cannot decode it.
find_program(RINGFALL_OPUSENC opusenc REQUIRED)
find_program(RINGFALL_NODE node REQUIRED)
set(music_wav ${RINGFALL_SOUNDS_DIR}/sounds/music.wav)
add_custom_command(OUTPUT ${dist}/music.opus ${dist}/music.json ${dist}/music.wav
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dist}
    COMMAND ${RINGFALL_NODE} ${PROJECT_SOURCE_DIR}/web/src/encode_music.mjs ${music_wav} ${dist}/music.opus
            ${dist}/music.json ${RINGFALL_OPUSENC}
    COMMAND ${CMAKE_COMMAND} -E copy ${music_wav} ${dist}/music.wav
    DEPENDS ${music_wav} ${PROJECT_SOURCE_DIR}/web/src/encode_music.mjs
    COMMENT "Encoding the music as Opus"
    VERBATIM)
add_custom_target(ringfall_music ALL DEPENDS ${dist}/music.opus ${dist}/music.json ${dist}/music.wav)

add_executable(ringfall ${app_sources})
target_link_libraries(ringfall PRIVATE ringfall_content engine_showcase engine_platform CLI11::CLI11)
target_include_directories(ringfall PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_definitions(ringfall PRIVATE RINGFALL_VERSION="${PROJECT_VERSION}")
ringfall_warnings(ringfall)
set_target_properties(ringfall PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${dist} SUFFIX ".js")
set(web_src ${PROJECT_SOURCE_DIR}/web/src)
target_link_options(ringfall PRIVATE
    -sUSE_SDL=0 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
    -sENVIRONMENT=web
    -sEXIT_RUNTIME=0
    -sFORCE_FILESYSTEM=1 -lidbfs.js
    "SHELL:--pre-js ${web_src}/pre.js"
    "SHELL:--js-library ${web_src}/library_ringfall.js"
    "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets/resources@/assets/resources"
    "SHELL:--preload-file ${RINGFALL_SOUNDS_DIR}@/assets/generated"
    "SHELL:--exclude-file ${music_wav}"
    "SHELL:--preload-file ${fonts}/DejaVuSans.ttf@${font_dir}/DejaVuSans.ttf"
    "SHELL:--preload-file ${fonts}/DejaVuSans-Bold.ttf@${font_dir}/DejaVuSans-Bold.ttf")
add_dependencies(ringfall ringfall_fonts ringfall_music)
file(GLOB_RECURSE packed CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/resources/* ${RINGFALL_SOUNDS_DIR}/*)
set_property(TARGET ringfall APPEND PROPERTY LINK_DEPENDS ${web_src}/pre.js ${web_src}/library_ringfall.js ${packed}
    ${font_files})

# The page itself: copied as it is.
file(GLOB page_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/web/page/*)
set(page_outputs "")
foreach(file ${page_files})
    get_filename_component(name ${file} NAME)
    add_custom_command(OUTPUT ${dist}/${name} COMMAND ${CMAKE_COMMAND} -E copy ${file} ${dist}/${name}
                       DEPENDS ${file} VERBATIM)
    list(APPEND page_outputs ${dist}/${name})
endforeach()
add_custom_target(ringfall_page ALL DEPENDS ${page_outputs})

# The manifest, the icons and the service worker that make it installable and offline.
include(${PROJECT_SOURCE_DIR}/cmake/web_pwa.cmake)
