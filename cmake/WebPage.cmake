# The game in a web page: index.html (web/shell.html), index.js, index.wasm and index.data in
# the build folder's web/. The data package holds the content, the two fonts the HUD draws
# with (at the paths the desktop reads them from) and the pre-rendered music when there is
# any; web/page.js gives the game its command line from the address and keeps its saved
# progress in IndexedDB.

# The window's front-end under its own name: the node build's tests and runner do without it.
file(GLOB_RECURSE velmaro_page_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/desktop/*.cpp)
add_library(velmaro_page_desktop STATIC ${velmaro_page_sources})
target_include_directories(velmaro_page_desktop PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(velmaro_page_desktop PUBLIC velmaro_game velmaro_headless velmaro_tinygltf
  PRIVATE SDL2::SDL2 OpenAL::OpenAL PkgConfig::IMGUI PkgConfig::STB)
target_compile_definitions(velmaro_page_desktop PUBLIC VELMARO_HAS_DESKTOP=1)

set(velmaro_page_dir ${CMAKE_BINARY_DIR}/web)
add_executable(velmaro_web ${CMAKE_SOURCE_DIR}/src/app/main.cpp
  ${CMAKE_SOURCE_DIR}/src/app/CommandLine.cpp)
target_link_libraries(velmaro_web PRIVATE velmaro_page_desktop)
set_target_properties(velmaro_web PROPERTIES
  OUTPUT_NAME index
  SUFFIX ".html"
  RUNTIME_OUTPUT_DIRECTORY ${velmaro_page_dir})

set(velmaro_page_fonts
  /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
  /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
# SHELL: keeps each --preload-file with its path (CMake folds repeated options into one).
set(velmaro_page_data "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content")
foreach(font IN LISTS velmaro_page_fonts)
  if(NOT EXISTS ${font})
    message(FATAL_ERROR "the page's data needs the font ${font} (Debian's fonts-dejavu-core)")
  endif()
  list(APPEND velmaro_page_data "SHELL:--preload-file ${font}@${font}")
endforeach()
file(GLOB_RECURSE velmaro_page_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*)
if(DEFINED VELMARO_MUSIC_DIR AND IS_DIRECTORY "${VELMARO_MUSIC_DIR}")
  # At the same path as here, where the game looks for it.
  list(APPEND velmaro_page_data "SHELL:--preload-file ${VELMARO_MUSIC_DIR}@${VELMARO_MUSIC_DIR}")
  file(GLOB_RECURSE music_files CONFIGURE_DEPENDS ${VELMARO_MUSIC_DIR}/*)
  list(APPEND velmaro_page_files ${music_files})
endif()

set(velmaro_page_shell ${CMAKE_SOURCE_DIR}/web/shell.html)
set(velmaro_page_script ${CMAKE_SOURCE_DIR}/web/page.js)
target_link_options(velmaro_web PRIVATE
  --shell-file ${velmaro_page_shell}
  --pre-js ${velmaro_page_script}
  # WebGL 2 is the desktop's OpenGL ES 3.0; the frames come from the browser's animation
  # frames (no ASYNCIFY), the save files from IndexedDB.
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1
  -sENVIRONMENT=web
  # Debian's emscripten breaks on minifying the page (its htmlmin call): ours is small anyway.
  -sMINIFY_HTML=0
  -lopenal -lidbfs.js
  "SHELL:-s EXPORTED_RUNTIME_METHODS=['addRunDependency','removeRunDependency']"
  ${velmaro_page_data})
set_property(TARGET velmaro_web APPEND PROPERTY LINK_DEPENDS
  ${velmaro_page_shell} ${velmaro_page_script} ${velmaro_page_files})
