# Runs one end-to-end script against a fresh data directory. A script may carry a
# "#! args: ..." line with extra command-line options, and a "#! then: NAME" line naming a
# second script played afterwards against the same data directory (a later run of the game).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

include(${CMAKE_CURRENT_LIST_DIR}/script_args.cmake)

function(play script)
  script_args(${script} extra)
  execute_process(COMMAND ${VELMARO} --headless --script ${script} --data-dir ${WORK}/data ${extra}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  get_filename_component(played ${script} NAME)
  file(WRITE ${WORK}/${played}.log "${out}${err}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "script ${script} failed (${rc}):\n${out}\n${err}")
  endif()
  file(STRINGS ${script} then_lines REGEX "^#! then: ")
  foreach(l IN LISTS then_lines)
    string(REGEX REPLACE "^#! then: " "" next "${l}")
    get_filename_component(dir ${script} DIRECTORY)
    play(${dir}/${next})
  endforeach()
endfunction()

play(${SCRIPT})
