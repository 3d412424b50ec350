# Renders frames of the game without a display (SDL's offscreen driver), saves the last one
# as a PNG and checks that it is a picture: the window's size and more than a few colours.
#   -DVELMARO=<the velmaro executable>  -DWORK=<a scratch directory>
#   [-DFRAMES=30] [-DARGS="--level 3"] [-DMIN_COLOURS=50]
if(NOT VELMARO OR NOT WORK)
  message(FATAL_ERROR "screenshot_test.cmake needs -DVELMARO=... and -DWORK=...")
endif()
if(NOT FRAMES)
  set(FRAMES 30)
endif()
if(NOT MIN_COLOURS)
  set(MIN_COLOURS 50)
endif()
include(${CMAKE_CURRENT_LIST_DIR}/picture_check.cmake)
find_program(IDENTIFY identify)
if(NOT IDENTIFY)
  message(FATAL_ERROR "ImageMagick's identify is needed to check the screenshot (package imagemagick)")
endif()

separate_arguments(extra UNIX_COMMAND "${ARGS}")

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(ENV{SDL_VIDEODRIVER} offscreen)
# Mesa's drivers leave a few allocations behind at exit; under a sanitizer build only ours count.
set(ENV{ASAN_OPTIONS} "$ENV{ASAN_OPTIONS}:detect_leaks=0")  # later options win
set(shot ${WORK}/out.png)
execute_process(
  COMMAND ${VELMARO} --screenshot ${shot} --frames ${FRAMES} --width 1280 --height 720 --data-dir ${WORK}/data ${extra}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 600)
file(WRITE ${WORK}/run.log "${out}${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "velmaro --screenshot failed (${rc}):\n${out}\n${err}")
endif()
if(NOT EXISTS ${shot})
  message(FATAL_ERROR "velmaro exited normally but wrote no ${shot}:\n${out}\n${err}")
endif()

check_picture(${shot} 1280 720 ${MIN_COLOURS})
