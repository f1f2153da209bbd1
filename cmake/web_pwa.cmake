# The browser build as an installable app that plays offline (included at the end of
# cmake/web_app.cmake): the home-screen icons painted by the desktop build's icon_painter into
# dist/icons/, then web/pwa/build.mjs writes the manifest in the first theme's colours, copies the
# safe area's probe, and stamps the service worker and its page script with the build's content
# hash, after every other file of dist/ is in place (the program, the page, the music).
set(RINGFALL_ICON_PAINTER "" CACHE FILEPATH "The desktop build's icon_painter (scripts/web builds it)")
if(NOT EXISTS "${RINGFALL_ICON_PAINTER}")
    message(FATAL_ERROR "RINGFALL_ICON_PAINTER must name a desktop build's tools/icon_painter (scripts/web builds it).")
endif()

set(pwa_dir ${PROJECT_SOURCE_DIR}/web/pwa)
set(theme_colours ${CMAKE_BINARY_DIR}/pwa/theme-colours.json)
set(icon_files "")
foreach(name icon-192 icon-512 icon-maskable-512 apple-touch-icon)
    list(APPEND icon_files ${dist}/icons/${name}.png)
endforeach()
add_custom_command(OUTPUT ${icon_files} ${theme_colours}
    COMMAND ${RINGFALL_ICON_PAINTER} ${PROJECT_SOURCE_DIR}/assets/resources ${dist}/icons ${theme_colours}
    DEPENDS ${RINGFALL_ICON_PAINTER} ${PROJECT_SOURCE_DIR}/assets/resources/Themes.json
    COMMENT "Painting the home-screen icons"
    VERBATIM)

file(GLOB pwa_sources CONFIGURE_DEPENDS ${pwa_dir}/*)
set(pwa_outputs ${dist}/manifest.webmanifest ${dist}/safe_area.js ${dist}/sw.js ${dist}/pwa.js)
add_custom_command(OUTPUT ${pwa_outputs}
    COMMAND ${RINGFALL_NODE} ${pwa_dir}/build.mjs ${dist} --colours ${theme_colours}
    DEPENDS ringfall ${page_outputs} ${dist}/music.opus ${dist}/music.json ${dist}/music.wav ${icon_files}
            ${theme_colours} ${pwa_sources}
    COMMENT "Stamping the service worker with the build's content hash"
    VERBATIM)
add_custom_target(ringfall_pwa ALL DEPENDS ${pwa_outputs})
add_dependencies(ringfall_pwa ringfall ringfall_page ringfall_music)
