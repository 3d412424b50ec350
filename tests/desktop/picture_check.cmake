# check_picture(PNG WIDTH HEIGHT MIN_COLOURS): fails the test unless PNG is an image of the
# window's size with at least MIN_COLOURS colours (a blank or flat frame has a handful).
# Needs IDENTIFY, ImageMagick's identify.
function(check_picture png width height min_colours)
  execute_process(COMMAND ${IDENTIFY} -format "%w %h %k" ${png}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE facts ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${png} is not an image identify can read: ${err}")
  endif()
  separate_arguments(facts UNIX_COMMAND "${facts}")
  list(GET facts 0 w)
  list(GET facts 1 h)
  list(GET facts 2 colours)
  if(NOT w EQUAL width OR NOT h EQUAL height)
    message(FATAL_ERROR "${png} is ${w}x${h}, not the window's ${width}x${height}")
  endif()
  if(colours LESS min_colours)
    message(FATAL_ERROR "${png} has only ${colours} colours: the picture is blank or flat")
  endif()
  message(STATUS "${png}: ${w}x${h}, ${colours} colours")
endfunction()
