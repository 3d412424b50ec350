# The same game natively and in the WebAssembly build: one run of each, with the same
# options against fresh data directories, must print the same log line for line (the bot's
# trace included: where the player is every five seconds of a level).
#   cmake -DNATIVE=velmaro "-DWASM=node;velmaro.js" "-DARGS=--autoplay;--level;3" -DWORK=dir -P ...
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

function(play name runner)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env VELMARO_BOT_TRACE=1 ${runner} --headless --data-dir ${WORK}/${name}-data ${ARGS}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  file(WRITE ${WORK}/${name}.log "${out}${err}")
  # A lost level ends with status 1 on both; anything else is a fault of the run.
  if(NOT rc MATCHES "^[01]$")
    message(FATAL_ERROR "the ${name} build failed (${rc}) with ${ARGS}:\n${out}\n${err}")
  endif()
  set(${name}_log "status ${rc}\n${out}${err}" PARENT_SCOPE)
endfunction()

play(native "${NATIVE}")
play(wasm "${WASM}")
if(NOT native_log STREQUAL wasm_log)
  string(REPLACE "\n" ";" native_lines "${native_log}")
  string(REPLACE "\n" ";" wasm_lines "${wasm_log}")
  list(LENGTH native_lines count)
  foreach(i RANGE ${count})
    list(GET native_lines ${i} a)
    list(GET wasm_lines ${i} b)
    if(NOT a STREQUAL b)
      math(EXPR line "${i} + 1")
      message(FATAL_ERROR "the two builds part at log line ${line} with ${ARGS}:\n"
        "  native: ${a}\n  wasm:   ${b}\n(both logs in ${WORK})")
    endif()
  endforeach()
  message(FATAL_ERROR "the logs differ in length with ${ARGS} (both in ${WORK})")
endif()
