# The layering, read from the includes of src/: each layer includes only what lies below it,
# each room of the engine only itself and the core, and each outside library only from the
# one place that wraps it. Run as: cmake -DSOURCE=<repo>/src -P include_rules.cmake
cmake_minimum_required(VERSION 3.25)

# Layers, bottom up; a folder may include its own layer and any below it.
set(layer_engine engine)
set(layer_platform platform)
set(layer_game state gameplay level missions combat menus services scenes)
set(layer_autoplay autoplay)
set(layer_headless headless)
set(layer_desktop desktop)
set(layer_app app)
set(layers engine platform game autoplay headless desktop app)

# Engine rooms may include the core and themselves; further edges are listed with their reason.
set(engine_rooms core physics audio ui render animation navigation store)
# The frame ends by saving the preferences changed in it.
set(room_edges "core>store")

# Outside libraries: an include pattern and the only source path that may use it.
set(outside
  "^<(bt[A-Za-z]+|BulletCollision/|BulletDynamics/|LinearMath/)|engine/physics/"
  "^<sqlite3\\.h>|engine/store/"
  "^<(Recast|Detour)|engine/navigation/"
  "^<fluidsynth|engine/audio/"
  "^<(SDL|epoxy/|GL/|GLES[23]/|emscripten\\.h>|emscripten/html5|imgui|backends/imgui|AL/|stb_)|desktop/"
  "^<tiny_gltf\\.h>|desktop/render/GltfLoader\\.cpp"
  "^<curl/|platform/web/CurlWebService\\."
  "^<emscripten/(fetch|em_js|emscripten)\\.h>|platform/web/FetchWebService\\.")

function(layer_of folder out)
  foreach(layer IN LISTS layers)
    if(folder IN_LIST layer_${layer})
      set(${out} ${layer} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

set(faults)
file(GLOB_RECURSE sources RELATIVE ${SOURCE} ${SOURCE}/*.cpp ${SOURCE}/*.hpp)
foreach(path IN LISTS sources)
  string(REGEX MATCH "^[a-z]+" folder "${path}")
  layer_of(${folder} layer)
  if(layer STREQUAL "")
    list(APPEND faults "${path}: the folder '${folder}' is in no layer")
    continue()
  endif()
  list(FIND layers ${layer} rank)
  set(room "")
  if(folder STREQUAL "engine")
    string(REGEX MATCH "^engine/([a-z]+)/" matched "${path}")
    set(room ${CMAKE_MATCH_1})
    if(NOT room IN_LIST engine_rooms)
      list(JOIN engine_rooms ", " names)
      list(APPEND faults "${path}: not in one of the engine's rooms (${names})")
    endif()
  endif()

  file(STRINGS ${SOURCE}/${path} includes REGEX "^#include ")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^#include +" "" target "${line}")
    if(target MATCHES "^\"([a-z]+)/")
      set(to_folder ${CMAKE_MATCH_1})
      layer_of(${to_folder} to_layer)
      list(FIND layers "${to_layer}" to_rank)
      if(to_rank EQUAL -1 OR to_rank GREATER rank)
        list(APPEND faults "${path}: includes ${target}, above its layer")
      endif()
      if(NOT room STREQUAL "" AND target MATCHES "^\"engine/([a-z]+)/")
        set(to_room ${CMAKE_MATCH_1})
        if(NOT to_room STREQUAL room AND NOT to_room STREQUAL "core"
           AND NOT "${room}>${to_room}" IN_LIST room_edges)
          list(APPEND faults "${path}: the engine's ${room} includes its ${to_room} (${target})")
        endif()
      endif()
    elseif(target MATCHES "^<")
      foreach(rule IN LISTS outside)
        string(REPLACE "|" ";" parts "${rule}")
        list(POP_BACK parts owner)
        list(JOIN parts "|" pattern)
        if(target MATCHES "${pattern}" AND NOT path MATCHES "^${owner}")
          list(APPEND faults "${path}: includes ${target}, which only ${owner} may")
        endif()
      endforeach()
    endif()
  endforeach()
endforeach()

list(LENGTH sources count)
if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "The include rules are broken:\n  ${text}")
endif()
message(STATUS "${count} sources keep to the include rules")
