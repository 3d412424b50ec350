# Plays one moment of the fight in a window at each quality preset and checks from the run's
# last lines that the presets draw differently (screen passes, samples, how often the sun's
# map is drawn) and the pictures show it; a wrong preset name stops the game with a message.
#   -DVELMARO=<the velmaro executable>  -DSCRIPTS=<tests/desktop>  -DWORK=<a scratch directory>
if(NOT VELMARO OR NOT SCRIPTS OR NOT WORK)
  message(FATAL_ERROR "quality_test.cmake needs -DVELMARO=..., -DSCRIPTS=... and -DWORK=...")
endif()
find_program(COMPARE compare)
if(NOT COMPARE)
  message(FATAL_ERROR "ImageMagick's compare checks the pictures (package imagemagick)")
endif()
foreach(path VELMARO SCRIPTS WORK)
  get_filename_component(${path} "${${path}}" ABSOLUTE)
endforeach()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/window_display.cmake)
window_display(640 360 display)
include(${CMAKE_CURRENT_LIST_DIR}/../scripts/script_args.cmake)
set(script ${SCRIPTS}/quality.vms)
script_args(${script} extra)
unset(ENV{VELMARO_QUALITY})

# play(NAME [options...]): the script in a window; the run's output in NAME_out, status in NAME_rc.
# Every frame gets its picture (as the benchmark's do, asking for the frame rate's file).
function(play name)
  file(MAKE_DIRECTORY ${WORK}/${name})
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env VELMARO_STATS=${WORK}/${name}.csv ${display} ${VELMARO} --script ${script} --data-dir ${WORK}/data-${name}
            --width 640 --height 360 ${extra} ${ARGN}
    WORKING_DIRECTORY ${WORK}/${name}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 300)
  file(WRITE ${WORK}/${name}.log "${out}${err}")
  set(${name}_out "${out}${err}" PARENT_SCOPE)
  set(${name}_rc ${rc} PARENT_SCOPE)
endfunction()

# The numbers of the run's quality line: QUALITY, MAPS (the sun's), PICTURES drawn, PASSES of
# the last picture, SAMPLES a pixel and EDGES.
function(read_counts name)
  set(text "${${name}_out}")
  if(NOT ${name}_rc EQUAL 0)
    message(FATAL_ERROR "the ${name} run failed (${${name}_rc}):\n${text}")
  endif()
  if(NOT text MATCHES "Desktop: [0-9]+ frames \\(([0-9]+) drawn\\)")
    message(FATAL_ERROR "the ${name} run printed no frame count:\n${text}")
  endif()
  set(${name}_pictures ${CMAKE_MATCH_1} PARENT_SCOPE)
  if(NOT text MATCHES "Desktop: quality ([a-z]+); the sun's map drawn ([0-9]+) times; last picture ([0-9]+) screen passes, ([0-9]+) samples a pixel, edges ([a-z ]+)")
    message(FATAL_ERROR "the ${name} run printed no quality line:\n${text}")
  endif()
  set(${name}_quality ${CMAKE_MATCH_1} PARENT_SCOPE)
  set(${name}_maps ${CMAKE_MATCH_2} PARENT_SCOPE)
  set(${name}_passes ${CMAKE_MATCH_3} PARENT_SCOPE)
  set(${name}_samples ${CMAKE_MATCH_4} PARENT_SCOPE)
  set(${name}_edges "${CMAKE_MATCH_5}" PARENT_SCOPE)
  message(STATUS "${name}: quality ${CMAKE_MATCH_1}, ${CMAKE_MATCH_2} sun's maps, "
                 "${CMAKE_MATCH_3} passes, ${CMAKE_MATCH_4} samples, edges ${CMAKE_MATCH_5}")
endfunction()

play(low --quality low)
play(medium)
set(ENV{VELMARO_QUALITY} high)
play(high)
unset(ENV{VELMARO_QUALITY})
foreach(name low medium high)
  read_counts(${name})
  if(NOT ${name}_quality STREQUAL name)
    message(FATAL_ERROR "the ${name} run drew at quality ${${name}_quality}")
  endif()
endforeach()

# Low and medium draw straight to the window (medium with softer shadows); high smooths and
# glows.
if(NOT low_passes EQUAL 0 OR NOT low_samples EQUAL 0 OR NOT low_edges STREQUAL "as drawn")
  message(FATAL_ERROR "low took ${low_passes} screen passes, ${low_samples} samples, edges ${low_edges}")
endif()
if(NOT medium_passes EQUAL 0 OR NOT medium_samples EQUAL 0 OR NOT medium_edges STREQUAL "as drawn")
  message(FATAL_ERROR "medium took ${medium_passes} screen passes, ${medium_samples} samples, edges ${medium_edges}")
endif()
if(NOT high_passes GREATER medium_passes)
  message(FATAL_ERROR "high took ${high_passes} screen passes, no more than medium's ${medium_passes}")
endif()
# Multisampled where the driver offers it, else smoothed by FXAA.
if(NOT (high_samples GREATER 1 AND high_edges STREQUAL "multisampled") AND
   NOT (high_samples EQUAL 0 AND high_edges STREQUAL "smoothed"))
  message(FATAL_ERROR "high's edges: ${high_samples} samples, ${high_edges}")
endif()
# High draws the sun's map for every picture; low keeps each for several.
if(high_maps LESS high_pictures)
  message(FATAL_ERROR "high drew the sun's map ${high_maps} times for ${high_pictures} pictures")
endif()
math(EXPR low_most "${low_pictures} * 2 / 3")
if(NOT low_maps LESS low_most)
  message(FATAL_ERROR "low drew the sun's map ${low_maps} times for ${low_pictures} pictures")
endif()

# The same moment looks other at each preset: smoothed edges, glow, occlusion.
math(EXPR least_changed "640 * 360 / 200")
foreach(pair low:medium medium:high)
  string(REPLACE ":" ";" pair "${pair}")
  list(GET pair 0 a)
  list(GET pair 1 b)
  execute_process(COMMAND ${COMPARE} -metric AE -fuzz 4% ${WORK}/${a}/quality.png
                          ${WORK}/${b}/quality.png null:
                  RESULT_VARIABLE rc ERROR_VARIABLE changed)
  string(STRIP "${changed}" changed)
  if(rc GREATER 1 OR NOT changed MATCHES "^[0-9.e+]+$")
    message(FATAL_ERROR "compare ${a} ${b} failed (${rc}): ${changed}")
  endif()
  if(NOT changed GREATER least_changed)
    message(FATAL_ERROR "the ${a} and ${b} pictures differ in only ${changed} pixels (want more than ${least_changed})")
  endif()
  message(STATUS "${a} vs ${b}: ${changed} pixels differ")
endforeach()

# A name that is no preset stops the game before its window, saying what it takes.
foreach(wrong "--quality;ultra" "ENV;medium-high")
  list(GET wrong 0 how)
  list(GET wrong 1 value)
  if(how STREQUAL "ENV")
    set(ENV{VELMARO_QUALITY} ${value})
    set(source VELMARO_QUALITY)
    play(wrong)
  else()
    set(source --quality)
    play(wrong --quality ${value})
  endif()
  unset(ENV{VELMARO_QUALITY})
  if(NOT wrong_rc EQUAL 2 OR NOT wrong_out MATCHES "velmaro: ${source} takes low, medium or high, not '${value}'")
    message(FATAL_ERROR "${source} ${value} gave status ${wrong_rc}:\n${wrong_out}")
  endif()
endforeach()
