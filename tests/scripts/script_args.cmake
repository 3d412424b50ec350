# script_args(SCRIPT OUT): the extra command-line options a script's "#! args: ..." lines
# carry, as a list.
function(script_args script out)
  file(STRINGS ${script} arg_lines REGEX "^#! args: ")
  set(extra)
  foreach(l IN LISTS arg_lines)
    string(REGEX REPLACE "^#! args: " "" a "${l}")
    separate_arguments(a UNIX_COMMAND "${a}")
    list(APPEND extra ${a})
  endforeach()
  set(${out} ${extra} PARENT_SCOPE)
endfunction()
