# The bot's demo in the window, and the bot headless, play in folders of their own made new
# in $TMPDIR: a folder someone else made first under a name they could guess is left alone,
# and nothing of the run's is left behind when it ends, on its own or on SIGTERM, SIGINT or
# SIGHUP.
#   -DVELMARO=<the velmaro executable>  -DWORK=<a scratch directory>
if(NOT VELMARO OR NOT WORK)
  message(FATAL_ERROR "scratch_folders_test.cmake needs -DVELMARO=... and -DWORK=...")
endif()
find_program(TIMEOUT timeout)
if(NOT TIMEOUT)
  message(FATAL_ERROR "coreutils' timeout sends the signals")
endif()

file(REMOVE_RECURSE ${WORK})
set(tmp ${WORK}/tmp)
set(planted ${tmp}/velmaro-autoplay-demo)
file(MAKE_DIRECTORY ${planted})
file(WRITE ${planted}/theirs "someone else's")
set(ENV{TMPDIR} ${tmp})
set(ENV{SDL_VIDEODRIVER} offscreen)
# Mesa's drivers leave a few allocations behind at exit; under a sanitizer build only ours count.
set(ENV{ASAN_OPTIONS} "$ENV{ASAN_OPTIONS}:detect_leaks=0")  # later options win

function(check_nothing_left run out)
  file(GLOB left RELATIVE ${tmp} LIST_DIRECTORIES true ${tmp}/*)
  if(NOT left STREQUAL "velmaro-autoplay-demo")
    message(FATAL_ERROR "after ${run}, $TMPDIR holds: ${left}\n${out}")
  endif()
  file(GLOB in_theirs RELATIVE ${planted} LIST_DIRECTORIES true ${planted}/*)
  set(text "")
  if(EXISTS ${planted}/theirs)
    file(READ ${planted}/theirs text)
  endif()
  if(NOT in_theirs STREQUAL "theirs" OR NOT text STREQUAL "someone else's")
    message(FATAL_ERROR "after ${run}, the folder that was someone else's holds: ${in_theirs}\n${out}")
  endif()
endfunction()

# The demo to its end: a picture after 30 frames.
execute_process(
  COMMAND ${VELMARO} --autoplay --level 0 --screenshot ${WORK}/demo.png --frames 30
          --width 640 --height 480
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 300)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the demo failed (${rc}):\n${out}\n${err}")
endif()
check_nothing_left("the demo's end" "${out}${err}")

# Cut short by a signal, in the window and headless (there a win rate over many seeds, as
# a level takes it a fraction of a second): timeout's 124 says the run was still going when
# the signal came.
foreach(run TERM INT HUP HUP-headless)
  set(args --autoplay --level 0 --width 640 --height 480)
  if(run STREQUAL "HUP-headless")
    set(args --headless --autoplay-seeds 1..100000)
  endif()
  string(REGEX REPLACE "-.*" "" sig ${run})
  execute_process(
    COMMAND ${TIMEOUT} -s ${sig} 1.5 ${VELMARO} ${args}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 300)
  if(NOT rc EQUAL 124)
    message(FATAL_ERROR "SIG${run}: the run was not cut short (${rc}):\n${out}\n${err}")
  endif()
  check_nothing_left("SIG${run}" "${out}${err}")
endforeach()
