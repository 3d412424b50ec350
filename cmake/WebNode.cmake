# Programs of the WebAssembly build that run under node (the headless runner, the tests):
# the real file system and environment, synchronous start-up (node 20's fetch cannot load a
# .wasm by path), room to grow, and the exit status handed back to the caller.
function(velmaro_node_program target)
  target_link_options(${target} PRIVATE
    -sENVIRONMENT=node -sNODERAWFS=1 -sWASM_ASYNC_COMPILATION=0 -sEXIT_RUNTIME=1
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sTOTAL_STACK=16MB
    "SHELL:--pre-js ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/node-environment.js")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
    ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/node-environment.js)
endfunction()
