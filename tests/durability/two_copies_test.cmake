# Two copies of the game on one data directory: each would load the coins once and save its
# own balance over the other's. The first copy is stopped (SIGSTOP) once its store is open;
# a second copy started then, headless and (with WINDOW) in a window, must exit at once with
# status 2 and a message naming the directory, leaving the first to earn and save undisturbed.
# Started again after the first has ended, the second copy goes on from what the first saved:
# from 1000 coins, the first earning 2000 and then the second 2000, the store ends at 5000
# (2000 more for the first copy's run beside the window one).
#   cmake -DVELMARO=path/to/velmaro -DWORK=dir [-DWINDOW=ON] -P two_copies_test.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(data ${WORK}/data)
set(now --now 2026-03-01T10:00:00)

# The consent and the welcome bonus (1000 coins), and the robot shop's first-visit hint.
file(WRITE ${WORK}/seed.vms "wait 1\nclick Consent.ConsentAccepted\nclick welcomebonus.Onclaim\n"
  "click MainMenuHandler.PlayButtonClicked\nclick LevelSelectionScript.LevelCardClicked 0\n"
  "click RobotSelectionHandler.BuyClicked\nclick RobotSelectionHandler.YesClicked\n"
  "click RobotSelectionHandler.OkButtonClicked false\nframes 1\nquit\n")
# Twenty rewarded videos of 100 coins; the first line shows the store is open.
string(CONCAT earn "print screen\nwait 1\nclick MainMenuHandler.PlayButtonClicked\n"
         "click LevelSelectionScript.LevelCardClicked 0\n")
foreach(i RANGE 1 20)
  string(APPEND earn "ads rewarded ready\nclick RobotSelectionHandler.watchVideoToGetCoins\n"
                     "ads finish\nframes 1\n")
endforeach()
string(APPEND earn "print prefs\nquit\n")
file(WRITE ${WORK}/earn.vms "${earn}")

function(run_to_end name)
  execute_process(COMMAND ${VELMARO} --headless --script ${WORK}/${name}.vms --data-dir ${data} ${now}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
  file(WRITE ${WORK}/${name}.log "${out}${err}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "two copies: the ${name} run failed (${rc}):\n${out}${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

function(expect_coins out coins what)
  if(NOT out MATCHES "\npref coins ${coins}\n")
    string(REGEX MATCH "pref coins [^\n]*" found "${out}")
    message(FATAL_ERROR "two copies: ${what} should hold ${coins} coins, it printed '${found}'")
  endif()
endfunction()

run_to_end(seed)

set(second ${VELMARO} --headless --script ${WORK}/earn.vms --data-dir ${data} ${now})
set(copies)
foreach(copy headless window)
  if(copy STREQUAL "window" AND NOT WINDOW)
    continue()
  endif()
  if(copy STREQUAL "window")
    # Without a display the message box shows nothing: the status and stderr tell.
    set(second env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen
               ${VELMARO} --screenshot ${WORK}/never.png --frames 600 --data-dir ${data})
  endif()
  execute_process(COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/beside_stopped.sh "screen "
                          ${VELMARO} --headless --script ${WORK}/earn.vms --data-dir ${data} ${now}
                          -- ${second}
                  TIMEOUT 120 OUTPUT_VARIABLE out ERROR_VARIABLE err)
  file(WRITE ${WORK}/beside-${copy}.log "${out}${err}")
  if(NOT out MATCHES "\nbeside_stopped: second exited 2\n")
    string(REGEX MATCH "beside_stopped: [^\n]*" found "${out}")
    message(FATAL_ERROR "two copies: a second ${copy} copy on ${data} must exit with status 2 "
                        "while the first runs; '${found}' (log in ${WORK}/beside-${copy}.log)")
  endif()
  if(NOT out MATCHES "\nsecond\\| velmaro: another copy of the game is already running on the data directory ${data}[;\n]")
    message(FATAL_ERROR "two copies: the second ${copy} copy must say which directory is taken "
                        "(log in ${WORK}/beside-${copy}.log)")
  endif()
  if(NOT out MATCHES "\nbeside_stopped: first exited 0\n$")
    message(FATAL_ERROR "two copies: the first copy did not end well beside a second ${copy} "
                        "one (log in ${WORK}/beside-${copy}.log)")
  endif()
  list(APPEND copies ${copy})
endforeach()
list(LENGTH copies first_runs)
math(EXPR after_first "1000 + 2000 * ${first_runs}")
expect_coins("${out}" ${after_first} "the first copy, undisturbed by the second,")

run_to_end(earn)
math(EXPR after_both "${after_first} + 2000")
expect_coins("${out}" ${after_both} "the second copy, started after the first had ended,")
message(STATUS "two copies: the second copy was refused beside a running first (${copies}); "
               "the store holds ${after_both} coins")
