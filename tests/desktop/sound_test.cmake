# Records a level start and the minigun to WAV files with --audio-out at three volume
# settings, at once (OpenAL's file writer takes samples in real time), and measures them with
# sox: the music at its volume before the shooting, the effects above it at theirs.
#   A: music 0.3, effects 1.0    B: music 0.6, effects 0.2    C: both 0
#   -DVELMARO=<the velmaro executable>  -DSCRIPTS=<tests/desktop>  -DWORK=<a scratch directory>
if(NOT VELMARO OR NOT SCRIPTS OR NOT WORK)
  message(FATAL_ERROR "sound_test.cmake needs -DVELMARO=..., -DSCRIPTS=... and -DWORK=...")
endif()
find_program(SOX sox)
find_program(SH sh)
if(NOT SOX)
  message(FATAL_ERROR "sox measures the recordings (package sox)")
endif()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(ENV{ASAN_OPTIONS} "$ENV{ASAN_OPTIONS}:detect_leaks=0")  # later options win
set(ENV{SDL_VIDEODRIVER} offscreen)

set(takes A B C)
set(music_A 0.3)
set(fx_A 1)
set(music_B 0.6)
set(fx_B 0.2)
set(music_C 0)
set(fx_C 0)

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

# The three recordings side by side: each keeps to the clock, so together they take one's time.
set(script ${SCRIPTS}/sound_minigun.vms)
file(STRINGS ${script} arg_lines REGEX "^#! args: ")
string(REGEX REPLACE "^#! args: " "" extra "${arg_lines}")
set(jobs)
foreach(t IN LISTS takes)
  string(APPEND jobs "('${VELMARO}' --script '${script}' ${extra} --data-dir '${WORK}/data_${t}' "
         "--width 320 --height 240 --audio-out '${WORK}/${t}.wav' "
         ">'${WORK}/${t}.log' 2>&1; echo $? >'${WORK}/${t}.rc') & ")
endforeach()
execute_process(COMMAND ${SH} -c "${jobs} wait" RESULT_VARIABLE rc TIMEOUT 180)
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

# sox's figures as whole millionths, for CMake's integer arithmetic.
function(measure wav start length field out)
  execute_process(COMMAND ${SOX} ${wav} -n trim ${start} ${length} stat
                  RESULT_VARIABLE rc OUTPUT_VARIABLE o ERROR_VARIABLE stat)
  if(NOT rc EQUAL 0 OR NOT stat MATCHES "${field}:[ \t]+(-?[0-9]+)\\.([0-9]+)")
    message(FATAL_ERROR "sox cannot measure ${wav} from ${start} s: ${stat}")
  endif()
  set(whole ${CMAKE_MATCH_1})
  string(SUBSTRING "${CMAKE_MATCH_2}000000" 0 6 fraction)
  string(REGEX REPLACE "^0+([0-9])" "\\1" fraction "${fraction}")
  math(EXPR value "${whole} * 1000000 + ${fraction}")
  set(${out} ${value} PARENT_SCOPE)
endfunction()

foreach(t IN LISTS takes)
  set(wav ${WORK}/${t}.wav)
  measure(${wav} 0 -0 "Length \\(seconds\\)" length)
  math(EXPR seconds "${length} / 1000000")
  # 16 s of game in real time; shorter means the recording did not keep to the clock.
  if(seconds LESS 15)
    message(FATAL_ERROR "take ${t} recorded only ${seconds} s")
  endif()
  # The music alone: the level has started, the objective (10 s in) is still to come.
  measure(${wav} 3 6 "RMS[ \t]+amplitude" music)
  # The loudest second once the objective is confirmed: the minigun (12 s to 15 s in the
  # game, a little later in the file, which also holds the start-up).
  set(loudest 0)
  math(EXPR last "${seconds} - 1")
  foreach(s RANGE 10 ${last})
    measure(${wav} ${s} 1 "RMS[ \t]+amplitude" rms)
    if(rms GREATER loudest)
      set(loudest ${rms})
    endif()
  endforeach()
  measure(${wav} 0 -0 "Maximum amplitude" peak)
  set(music_rms_${t} ${music})
  set(loudest_${t} ${loudest})
  set(peak_${t} ${peak})
  message(STATUS "take ${t} (music ${music_${t}}, effects ${fx_${t}}): ${seconds} s, music RMS ${music}e-6, "
                 "loudest second RMS ${loudest}e-6, peak ${peak}e-6")
endforeach()

# Music: there in A and B, twice as loud in B (0.6 against 0.3), within a fifth.
if(music_rms_A LESS 5000)
  message(FATAL_ERROR "take A has no music before the shooting (RMS ${music_rms_A}e-6)")
endif()
math(EXPR music_ratio_percent "100 * ${music_rms_B} / ${music_rms_A}")
if(music_ratio_percent LESS 160 OR music_ratio_percent GREATER 240)
  message(FATAL_ERROR "the music at 0.6 is ${music_ratio_percent}% of the music at 0.3, not about 200%")
endif()

# Effects: well above the music in A; RMS of a sum of unrelated sounds adds in squares, so
# the effects' own level is sqrt(loudest^2 - music^2). A's effects (1.0) against B's (0.2)
# must be 2.5 to 10 times as loud: squared, 6.25 to 100 times.
math(EXPR above_percent "100 * ${loudest_A} / ${music_rms_A}")
if(above_percent LESS 130)
  message(FATAL_ERROR "take A's minigun is only ${above_percent}% of its music: no effects heard")
endif()
math(EXPR fx_sq_A "${loudest_A} * ${loudest_A} - ${music_rms_A} * ${music_rms_A}")
math(EXPR fx_sq_B "${loudest_B} * ${loudest_B} - ${music_rms_B} * ${music_rms_B}")
if(fx_sq_B LESS_EQUAL 0)
  message(FATAL_ERROR "take B's minigun (effects 0.2) is not heard above its music")
endif()
math(EXPR fx_sq_ratio_percent "100 * ${fx_sq_A} / ${fx_sq_B}")
if(fx_sq_ratio_percent LESS 625 OR fx_sq_ratio_percent GREATER 10000)
  message(FATAL_ERROR "effects at 1.0 against 0.2: power ratio ${fx_sq_ratio_percent}%, not 625% to 10000%")
endif()
message(STATUS "music 0.6/0.3: ${music_ratio_percent}%; effects power 1.0/0.2: ${fx_sq_ratio_percent}%")

# Silence: nothing but the last bit of rounding with both volumes at 0.
if(peak_C GREATER 100)
  message(FATAL_ERROR "take C (music and effects 0) is not silent: peak ${peak_C}e-6")
endif()
