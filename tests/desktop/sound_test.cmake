# Records a level start and the minigun to WAV files with --audio-out at four volume
# settings and measures them with sox. The mix is rendered in step with the game, so the
# takes line up sample for sample and one can be taken from another:
#   A: music 0.3, effects 1.0    B: music 0.6, effects 0.2    D: music 0.3, no effects
#   C: both 0                    E: music 0.6, no effects, 150 s of play
# D is the music alone; A - D is the effects alone at 1.0, B - 2D at 0.2 (B's music being
# twice D's). Sound that ignored either volume would leave music in B - 2D or shift the
# effects' ratio. E is the play theme on its own, long enough to show it does not loop within
# two minutes.
#   -DVELMARO=<the velmaro executable>  -DSCRIPTS=<tests/desktop>  -DWORK=<a scratch directory>
#   -DMUSIC=<folder>: a build without FluidSynth, whose themes are the files in that folder
if(NOT VELMARO OR NOT SCRIPTS OR NOT WORK)
  message(FATAL_ERROR "sound_test.cmake needs -DVELMARO=..., -DSCRIPTS=... and -DWORK=...")
endif()
if(MUSIC)
  foreach(theme gameplay menu selection)
    if(NOT EXISTS ${MUSIC}/music.${theme}.wav)
      message(STATUS "no pre-rendered music in ${MUSIC} to hear (velmaro --render-music ${MUSIC} "
                     "from a build with FluidSynth writes it)")
      return()
    endif()
  endforeach()
endif()
find_program(SOX sox)
find_program(SH sh)
if(NOT SOX)
  message(FATAL_ERROR "sox measures the recordings (package sox)")
endif()
# Debian's Python, which sees Debian's numpy.
find_program(PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT PYTHON)
  message(FATAL_ERROR "python3 with numpy measures the music's repeats (package python3-numpy)")
endif()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(ENV{ASAN_OPTIONS} "$ENV{ASAN_OPTIONS}:detect_leaks=0")  # later options win
set(ENV{SDL_VIDEODRIVER} offscreen)

set(takes A B C D E)
set(music_A 0.3)
set(fx_A 1)
set(music_B 0.6)
set(fx_B 0.2)
set(music_C 0)
set(fx_C 0)
set(music_D 0.3)
set(fx_D 0)
set(music_E 0.6)
set(fx_E 0)

# The settings dialog's sliders set the volumes, headless, in each take's own data directory.
# Each slider goes to 0.5 first, so that the value asked for is always a change.
foreach(t IN LISTS takes)
  file(WRITE ${WORK}/settings_${t}.vms
"wait 1
click Consent.ConsentAccepted
click welcomebonus.Onclaim
click MainMenuHandler.SettingsClicked
frames 2
slider settings.MusicSliderValueChanged 0.5
slider settings.MusicSliderValueChanged ${music_${t}}
slider settings.SoundSliderValueChanged 0.5
slider settings.SoundSliderValueChanged ${fx_${t}}
expect pref musicValue ${music_${t}}
expect pref fxValue ${fx_${t}}
quit
")
  execute_process(COMMAND ${VELMARO} --headless --script ${WORK}/settings_${t}.vms --data-dir ${WORK}/data_${t}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "setting the volumes of take ${t} failed (${rc}):\n${out}\n${err}")
  endif()
endforeach()

# The recordings side by side, each as fast as its game runs.
include(${CMAKE_CURRENT_LIST_DIR}/../scripts/script_args.cmake)
set(jobs)
foreach(t IN LISTS takes)
  if(t STREQUAL "E")
    set(script ${SCRIPTS}/sound_play_theme.vms)
  else()
    set(script ${SCRIPTS}/sound_minigun.vms)
  endif()
  script_args(${script} extra)
  list(JOIN extra " " extra)
  string(APPEND jobs "('${VELMARO}' --script '${script}' ${extra} --data-dir '${WORK}/data_${t}' "
         "--width 320 --height 240 --audio-out '${WORK}/${t}.wav' "
         ">'${WORK}/${t}.log' 2>&1; echo $? >'${WORK}/${t}.rc') & ")
endforeach()
execute_process(COMMAND ${SH} -c "${jobs} wait" RESULT_VARIABLE rc TIMEOUT 240)
foreach(t IN LISTS takes)
  file(READ ${WORK}/${t}.log log)
  if(NOT EXISTS ${WORK}/${t}.rc)
    message(FATAL_ERROR "take ${t} did not finish:\n${log}")
  endif()
  file(READ ${WORK}/${t}.rc take_rc)
  string(STRIP "${take_rc}" take_rc)
  if(NOT take_rc EQUAL 0 OR NOT EXISTS ${WORK}/${t}.wav)
    message(FATAL_ERROR "take ${t} failed (${take_rc}):\n${log}")
  endif()
endforeach()

# sox's figures as whole millionths, for CMake's integer arithmetic. `inputs` is what sox
# reads (one file, or `-m -v 1 X.wav -v -1 Y.wav` for a difference); `trim` may be empty.
function(measure inputs trim field out)
  separate_arguments(inputs UNIX_COMMAND "${inputs}")
  separate_arguments(trim UNIX_COMMAND "${trim}")
  execute_process(COMMAND ${SOX} ${inputs} -n ${trim} stat
                  RESULT_VARIABLE rc OUTPUT_VARIABLE o ERROR_VARIABLE stat)
  if(NOT rc EQUAL 0 OR NOT stat MATCHES "${field}:[ \t]+(-?[0-9]+)\\.([0-9]+)")
    message(FATAL_ERROR "sox cannot measure ${inputs} ${trim}: ${stat}")
  endif()
  set(whole ${CMAKE_MATCH_1})
  string(SUBSTRING "${CMAKE_MATCH_2}000000" 0 6 fraction)
  string(REGEX REPLACE "^0+([0-9])" "\\1" fraction "${fraction}")
  math(EXPR value "${whole} * 1000000 + ${fraction}")
  set(${out} ${value} PARENT_SCOPE)
endfunction()

set(rms "RMS[ \t]+amplitude")
foreach(t A B C D)
  measure(${WORK}/${t}.wav "" "Length \\(seconds\\)" length)
  math(EXPR length_${t} "${length} / 1000")
  measure(${WORK}/${t}.wav "" "Maximum amplitude" peak_${t})
  message(STATUS "take ${t} (music ${music_${t}}, effects ${fx_${t}}): ${length_${t}} ms, "
                 "peak ${peak_${t}}e-6")
endforeach()

# The game's time, sample for sample: the script's 15.6 s in every take.
if(length_A LESS 15600)
  message(FATAL_ERROR "take A holds only ${length_A} ms of sound, not the script's 15.6 s")
endif()
foreach(t B C D)
  if(NOT length_${t} EQUAL length_A)
    message(FATAL_ERROR "take ${t} holds ${length_${t}} ms, take A ${length_A} ms: not the same game")
  endif()
endforeach()

# The music: there in D from the level's start (the objective comes 10 s in).
measure(${WORK}/D.wav "trim 3 6" "${rms}" music)
if(music LESS 5000)
  message(FATAL_ERROR "no music at 0.3 before the shooting (RMS ${music}e-6)")
endif()

# The effects alone at 1.0, loud over the music where the minigun fires: the script's last
# 3.5 s to 0.5 s.
math(EXPR firing "(${length_A} - 3500) * 441 / 10")
set(fx_full "-m -v 1 ${WORK}/A.wav -v -1 ${WORK}/D.wav")
set(fx_fifth "-m -v 1 ${WORK}/B.wav -v -2 ${WORK}/D.wav")
measure("${fx_full}" "trim ${firing}s 132300s" "${rms}" minigun)
math(EXPR above_percent "100 * ${minigun} / ${music}")
if(above_percent LESS 100)
  message(FATAL_ERROR "the minigun at effects 1.0 is only ${above_percent}% of the music at 0.3")
endif()

# The effects at 0.2 against 1.0 over the whole take: a fifth, within a tenth of it.
measure("${fx_full}" "" "${rms}" all_full)
measure("${fx_fifth}" "" "${rms}" all_fifth)
math(EXPR fifth_permille "1000 * ${all_fifth} / ${all_full}")
if(fifth_permille LESS 180 OR fifth_permille GREATER 220)
  message(FATAL_ERROR "the effects at 0.2 are ${fifth_permille} thousandths of those at 1.0, not 200")
endif()
message(STATUS "music 0.3 RMS ${music}e-6, minigun at 1.0 RMS ${minigun}e-6 (${above_percent}% of "
               "the music), effects at 0.2 against 1.0: ${fifth_permille}/1000")

# Silence: nothing but the last bit of rounding with both volumes at 0.
if(peak_C GREATER 100)
  message(FATAL_ERROR "take C (music and effects 0) is not silent: peak ${peak_C}e-6")
endif()

# The play theme: music all through the two and a half minutes, and no stretch of it that comes
# back within two minutes. A loop of any length up to 120 s scores near 1 (the old 2 s loop
# scored 1.00, a 60 s one 0.96); the composed theme scores about 0.06.
set(similarity_ceiling 0.35)
measure(${WORK}/E.wav "" "Length \\(seconds\\)" length_E)
if(length_E LESS 150000000)
  message(FATAL_ERROR "take E holds only ${length_E}e-6 s of sound, not the script's 150 s")
endif()
foreach(from 5 35 65 95 125)
  measure(${WORK}/E.wav "trim ${from} 25" "${rms}" theme)
  if(theme LESS 20000)
    message(FATAL_ERROR "the play theme falls silent ${from} s to ${from}+25 s in (RMS ${theme}e-6)")
  endif()
endforeach()
execute_process(COMMAND ${PYTHON} ${CMAKE_CURRENT_LIST_DIR}/self_similarity.py ${WORK}/E.wav 1 0.5 120
                RESULT_VARIABLE rc OUTPUT_VARIABLE repeats ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT repeats MATCHES "similarity ([0-9.]+) at ([0-9.]+) s")
  message(FATAL_ERROR "cannot measure the play theme's repeats: ${repeats}${err}")
endif()
set(similarity ${CMAKE_MATCH_1})
set(similar_at ${CMAKE_MATCH_2})
if(similarity GREATER ${similarity_ceiling})
  message(FATAL_ERROR "the play theme repeats itself: self-similarity ${similarity} at a lag of "
                      "${similar_at} s (ceiling ${similarity_ceiling})")
endif()
message(STATUS "play theme: self-similarity at most ${similarity} (at ${similar_at} s) over lags "
               "of 0.5 to 120 s; ceiling ${similarity_ceiling}")
