# Kills the game with SIGKILL at random moments of play that earns coins, again and again on
# one data directory, and checks after each restart that the store opens cleanly and holds
# everything the killed run had shown as earned. The store saves at the end of each frame in
# which a value changed, and every run shows what it earned only after that frame has ended,
# so nothing shown may be missing after the kill: the kill may take only what was set within
# the last frame.
#  - Menus: KILLS runs of a script that takes the consent, the welcome bonus, the robot
#    shop's first purchase and rewarded videos, each killed at a random moment from inside
#    the start-up to past the last video. The script prints the prefs one frame after each
#    change (a button's handler sets a value between frames).
#  - Levels: then LEVEL_KILLS runs of the player bot on the same store (`--autoplay
#    --data-dir`), which goes on from the highest level unlocked and prints the coins and
#    levels open after each frame that changed them. Each run is killed a random 0 to 243 ms
#    after its first or second level reward is shown (kill_after.sh): in the frames right
#    after the reward's, over the end dialog, as Next loads the next level, or in its play.
#    (Kills from the start of a run seldom land in the few milliseconds between a reward
#    and the next save point, however many there are.)
#   cmake -DVELMARO=path/to/velmaro -DWORK=dir [-DKILLS=50] [-DLEVEL_KILLS=25] [-DSEED=n]
#         -P durability_test.cmake
if(NOT KILLS)
  set(KILLS 50)
endif()
if(NOT LEVEL_KILLS)
  set(LEVEL_KILLS 25)
endif()
if(NOT SEED)
  string(TIMESTAMP SEED "%s")
endif()
message(STATUS "durability: ${KILLS} kills in the menus, ${LEVEL_KILLS} in levels, seed ${SEED}")
string(RANDOM LENGTH 1 RANDOM_SEED ${SEED} ignored)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

# The last value a run printed for `key`, or "" when it printed none.
function(last_printed out key var)
  string(REGEX MATCHALL "pref ${key} [^\n]*\n" found "${out}")
  set(value "")
  if(found)
    list(GET found -1 line)
    string(REGEX REPLACE "^pref ${key} ([^\n]*)\n$" "\\1" value "${line}")
  endif()
  set(${var} "${value}" PARENT_SCOPE)
endfunction()

# A store moved aside as damaged is a loss even when the coins happen to add up.
function(check_store_kept run)
  file(GLOB damaged ${WORK}/data/preferences.db.damaged-*)
  if(damaged)
    message(FATAL_ERROR "durability: after run ${run} the store was found damaged: ${damaged}")
  endif()
endfunction()

# The play of one run, from what the store is known to hold: what a fresh install shows
# first is asked for only while it has not been seen done.
function(write_script file consent bonus hint)
  # The first prefs are fenced by two screen lines: what the store held at the start.
  set(s "print screen\nprint prefs\nprint screen\nwait 1\n")
  if(NOT consent)
    string(APPEND s "click Consent.ConsentAccepted\nframes 1\nprint prefs\n")
  endif()
  if(NOT bonus)
    string(APPEND s "click welcomebonus.Onclaim\nframes 1\nprint prefs\n")
  endif()
  string(APPEND s "click MainMenuHandler.PlayButtonClicked\nclick LevelSelectionScript.LevelCardClicked 0\n")
  if(NOT hint)
    string(APPEND s "click RobotSelectionHandler.BuyClicked\nclick RobotSelectionHandler.YesClicked\n"
                    "click RobotSelectionHandler.OkButtonClicked false\nframes 1\nprint prefs\n")
  endif()
  foreach(i RANGE 1 60)
    string(APPEND s "ads rewarded ready\nclick RobotSelectionHandler.watchVideoToGetCoins\n"
                    "ads finish\nframes 1\nprint prefs\n")
  endforeach()
  string(APPEND s "quit\n")
  file(WRITE ${file} "${s}")
endfunction()

# How long one whole run takes on this machine, from a fresh store of its own: the kills fall
# between 20 ms and nine tenths of it, from inside the start-up to past the last video.
function(run_length_ms var)
  write_script(${WORK}/probe.vms "" "" "")
  string(TIMESTAMP t0 "%s%f")
  execute_process(COMMAND ${VELMARO} --headless --script ${WORK}/probe.vms --data-dir ${WORK}/probe
                          --now 2026-03-01T10:00:00 OUTPUT_QUIET ERROR_QUIET)
  string(TIMESTAMP t1 "%s%f")
  math(EXPR ms "(${t1} - ${t0}) / 1000")
  set(${var} ${ms} PARENT_SCOPE)
endfunction()
run_length_ms(whole_run)
math(EXPR window "${whole_run} * 9 / 10 - 20")
if(window LESS 40)
  set(window 40)
endif()
message(STATUS "durability: a whole run takes ${whole_run} ms")

set(coins 0)        # the most the store is known to hold
set(consent "")
set(bonus "")
set(hint "")
set(kills 0)
set(runs 0)
while(kills LESS KILLS)
  math(EXPR runs "${runs} + 1")
  if(runs GREATER 200)
    message(FATAL_ERROR "durability: only ${kills} of ${KILLS} runs were killed in ${runs} starts")
  endif()
  write_script(${WORK}/play.vms "${consent}" "${bonus}" "${hint}")
  string(RANDOM LENGTH 4 ALPHABET 0123456789 draw)
  math(EXPR ms "20 + (1${draw} - 10000) * ${window} / 10000")
  math(EXPR whole "${ms} / 1000")
  math(EXPR part "${ms} % 1000 + 1000")
  string(SUBSTRING "${part}" 1 3 part)
  set(timeout "${whole}.${part}")
  execute_process(COMMAND ${VELMARO} --headless --script ${WORK}/play.vms --data-dir ${WORK}/data
                          --now 2026-03-01T10:00:00
                  TIMEOUT ${timeout} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  file(WRITE ${WORK}/run-${runs}.log "killed after ${timeout} s: ${rc}\n${out}${err}")
  if(rc MATCHES "timeout")
    math(EXPR kills "${kills} + 1")
  endif()
  if("${out}${err}" MATCHES "Preferences: [^\n]*(damaged|cannot|locked)")
    message(FATAL_ERROR "durability: run ${runs} found the store unusable:\n${CMAKE_MATCH_0}")
  endif()
  check_store_kept(${runs})
  # What this run found at its start must hold everything the runs before it showed.
  string(REGEX MATCH "screen [^\n]*\n(.*)screen [^\n]*\n" fenced "${out}")
  if(fenced)
    string(REGEX MATCH "^screen [^\n]*\n([^s]|s[^c])*" start "${fenced}")
    set(loaded 0)
    if(start MATCHES "pref coins ([0-9]+)\n")
      set(loaded ${CMAKE_MATCH_1})
    endif()
    if(loaded LESS coins)
      message(FATAL_ERROR "durability: run ${runs} started with ${loaded} coins, the run before "
                          "had shown ${coins} earned (logs in ${WORK})")
    endif()
  endif()
  last_printed("${out}" coins shown)
  if(shown)
    set(coins ${shown})
  endif()
  last_printed("${out}" ConsentValue c)
  if(c)
    set(consent 1)
  endif()
  last_printed("${out}" welcomeBonus b)
  if(b)
    set(bonus 1)
  endif()
  last_printed("${out}" RobotSelectionFirstTime h)
  if(h)
    set(hint 1)
  endif()
endwhile()
message(STATUS "durability: ${kills} kills in the menus in ${runs} starts, ${coins} coins kept")

set(levels_open 1)  # the most the store is known to hold
set(level_kills 0)
set(level_runs 0)
set(rewards_shown 0)
set(killed_0 0)  # at once, within 9 ms, later
set(killed_1 0)
set(killed_2 0)
math(EXPR most_level_runs "${LEVEL_KILLS} * 2 + 10")
while(level_kills LESS LEVEL_KILLS)
  math(EXPR level_runs "${level_runs} + 1")
  math(EXPR runs "${runs} + 1")
  # A run ends unkilled only when the bot loses a level three times before the reward.
  if(level_runs GREATER most_level_runs)
    message(FATAL_ERROR "durability: only ${level_kills} of ${LEVEL_KILLS} level runs were "
                        "killed in ${most_level_runs} starts: the others ended before the "
                        "level reward to kill after (logs in ${WORK})")
  endif()
  # The first line shows the store at the start; the kill follows the second or third.
  string(RANDOM LENGTH 1 ALPHABET 23 nth)
  # A third of the kills come at once, in the frames right after the reward's (which only
  # the save at the end of the reward's frame protects), a third within 9 ms, over the end
  # dialog and Next, and a third up to 243 ms later, in the next level's load and play.
  string(RANDOM LENGTH 1 ALPHABET 012 kind)
  string(RANDOM LENGTH 1 ALPHABET 0123456789 a)
  string(RANDOM LENGTH 1 ALPHABET 0123456789 b)
  if(kind EQUAL 0)
    set(delay 0)
  elseif(kind EQUAL 1)
    set(delay ${a})
  else()
    math(EXPR delay "${a} * ${b} * 3")
  endif()
  math(EXPR seed "${SEED} % 1000 + ${level_runs}")
  execute_process(COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/kill_after.sh "autoplay: coins " ${nth} ${delay}
                          ${VELMARO} --headless --autoplay --data-dir ${WORK}/data --seed ${seed}
                          --now 2026-03-01T10:00:00
                  TIMEOUT 120 OUTPUT_VARIABLE out ERROR_VARIABLE err)
  file(WRITE ${WORK}/run-${runs}.log "level play, killed ${delay} ms after line ${nth}\n${out}${err}")
  if(out MATCHES "\nkill_after: killed\n$")
    math(EXPR level_kills "${level_kills} + 1")
    math(EXPR killed_${kind} "${killed_${kind}} + 1")
  endif()
  if(out MATCHES "autoplay: this run saves nothing[^\n]*")
    message(FATAL_ERROR "durability: run ${runs} found the store unusable:\n${CMAKE_MATCH_0}")
  endif()
  check_store_kept(${runs})
  string(REGEX MATCHALL "autoplay: coins [0-9]+, levels open [0-9]+\n" progress "${out}")
  if(NOT progress)
    message(FATAL_ERROR "durability: run ${runs} showed no progress line (logs in ${WORK})")
  endif()
  list(GET progress 0 start)
  string(REGEX MATCH "coins ([0-9]+), levels open ([0-9]+)" start "${start}")
  if(CMAKE_MATCH_1 LESS coins OR CMAKE_MATCH_2 LESS levels_open)
    message(FATAL_ERROR "durability: run ${runs} started with ${CMAKE_MATCH_1} coins and "
                        "${CMAKE_MATCH_2} levels open, the run before had shown ${coins} coins "
                        "and ${levels_open} levels open (logs in ${WORK})")
  endif()
  list(LENGTH progress shown)
  math(EXPR rewards_shown "${rewards_shown} + ${shown} - 1")
  list(GET progress -1 last)
  string(REGEX MATCH "coins ([0-9]+), levels open ([0-9]+)" last "${last}")
  set(coins ${CMAKE_MATCH_1})
  set(levels_open ${CMAKE_MATCH_2})
endwhile()
message(STATUS "durability: ${level_kills} kills in levels in ${level_runs} starts (${killed_0} at "
               "once, ${killed_1} within 9 ms, ${killed_2} later), ${rewards_shown} rewards "
               "shown, ${coins} coins and ${levels_open} levels open kept")
