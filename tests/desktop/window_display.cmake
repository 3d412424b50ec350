# window_display(WIDTH HEIGHT OUT): the command prefix that gives a run a window — a virtual
# X screen of that size under xvfb-run where there is one, else SDL's offscreen driver — in
# OUT. Mesa's drivers leave a few allocations behind at exit; under a sanitizer build only
# ours count.
function(window_display width height out)
  set(ENV{ASAN_OPTIONS} "$ENV{ASAN_OPTIONS}:detect_leaks=0")  # later options win
  find_program(XVFB_RUN xvfb-run)
  if(XVFB_RUN)
    set(${out} ${XVFB_RUN} -a -s "-screen 0 ${width}x${height}x24" PARENT_SCOPE)
    set(ENV{SDL_VIDEODRIVER} x11)
  else()
    set(${out} "" PARENT_SCOPE)
    set(ENV{SDL_VIDEODRIVER} offscreen)
  endif()
endfunction()
