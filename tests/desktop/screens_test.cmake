# Plays the screens scripts in a window, under Xvfb (SDL's offscreen driver where xvfb-run
# is missing), and checks the pictures they save: each the window's size and far from
# blank, and the ones that show different things different.
#   -DVELMARO=<the velmaro executable>  -DSCRIPTS=<tests/desktop>  -DWORK=<a scratch directory>
#   [-DWIDTH=1280 -DHEIGHT=720]  [-DPUBLISH=<dir>: copies at 640 px wide, for the README]
# The README's pictures come from
#   cmake -DVELMARO=build/velmaro -DSCRIPTS=tests/desktop -DWORK=/tmp/screens
#         -DPUBLISH=docs/screenshots -P tests/desktop/screens_test.cmake
if(NOT VELMARO OR NOT SCRIPTS OR NOT WORK)
  message(FATAL_ERROR "screens_test.cmake needs -DVELMARO=..., -DSCRIPTS=... and -DWORK=...")
endif()
# The runs start in the pictures' directory.
foreach(path VELMARO SCRIPTS WORK PUBLISH)
  if(${path})
    get_filename_component(${path} "${${path}}" ABSOLUTE)
  endif()
endforeach()
if(NOT WIDTH OR NOT HEIGHT)
  set(WIDTH 1280)
  set(HEIGHT 720)
endif()
include(${CMAKE_CURRENT_LIST_DIR}/picture_check.cmake)
find_program(IDENTIFY identify)
find_program(COMPARE compare)
if(NOT IDENTIFY OR NOT COMPARE)
  message(FATAL_ERROR "ImageMagick's identify and compare check the pictures (package imagemagick)")
endif()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/shots)
set(shots ${WORK}/shots)
include(${CMAKE_CURRENT_LIST_DIR}/window_display.cmake)
window_display(${WIDTH} ${HEIGHT} display)

include(${CMAKE_CURRENT_LIST_DIR}/../scripts/script_args.cmake)

# A script's "#! args: ..." lines are extra options; the scripts share one data directory.
function(play name)
  set(script ${SCRIPTS}/${name}.vms)
  script_args(${script} extra)
  execute_process(
    COMMAND ${display} ${VELMARO} --script ${script} --data-dir ${WORK}/data
            --width ${WIDTH} --height ${HEIGHT} ${extra}
    WORKING_DIRECTORY ${shots}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 300)
  file(WRITE ${WORK}/${name}.log "${out}${err}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${name}.vms failed in the window (${rc}):\n${out}\n${err}")
  endif()
endfunction()

# A failed line ends the run in the window as it does headless: status 1, the line named.
file(WRITE ${WORK}/stops.vms "frames 2\nexpect active NoSuchObject\nscreenshot never.png\n")
execute_process(COMMAND ${display} ${VELMARO} --script ${WORK}/stops.vms --data-dir ${WORK}/data-stops
                        --width 320 --height 240
                WORKING_DIRECTORY ${shots}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
if(NOT rc EQUAL 1 OR NOT out MATCHES "stops.vms:2: there is no object NoSuchObject"
   OR EXISTS ${shots}/never.png)
  message(FATAL_ERROR "a failing script in the window gave status ${rc}:\n${out}\n${err}")
endif()

play(screens_menus)
play(screens_fight)
play(screens_dusk)
play(screens_time_up)
play(screens_rescue)
play(screens_incident)
play(screens_wall)
play(screens_tutorial)
play(screens_zone)

# Text on a flat background still has hundreds of colours from its smoothed edges.
set(min_colours 200)
set(pictures splash menu-consent menu-welcome menu level-selection robot-0 robot-1 robot-2 robot-3 jet pause
             complete robot-level fight revive failed rescue-spot rescue-carry incident fight-plain fight-mask conversion street-dusk
             objective-keys controls-keys tutorial-flight
             fight-no-sights fight-plain-no-sights fight-plain-no-bars fight-turned
             fight-turned-no-markers zone-still zone-hint)
foreach(p IN LISTS pictures)
  set(png ${shots}/${p}.png)
  if(NOT EXISTS ${png})
    message(FATAL_ERROR "the scripts ran but saved no ${p}.png")
  endif()
  check_picture(${png} ${WIDTH} ${HEIGHT} ${min_colours})
endforeach()

# Pairs that must differ in more than 3% of their pixels, beyond a 5% colour tolerance:
# the second robot's colours, a dialog opened or closed, a menu against a level, the line
# over a flying car held in a city zone.
math(EXPR least_changed "${WIDTH} * ${HEIGHT} * 3 / 100")
set(pairs robot-0:robot-1 robot-1:robot-2 robot-2:robot-3 menu:robot-level robot-level:street-dusk fight:conversion menu:jet menu-consent:menu-welcome
          menu-welcome:menu splash:menu level-selection:robot-0 jet:pause
          robot-level:jet complete:failed revive:failed robot-level:failed
          rescue-spot:rescue-carry zone-still:zone-hint)
foreach(pair IN LISTS pairs)
  string(REPLACE ":" ";" pair "${pair}")
  list(GET pair 0 a)
  list(GET pair 1 b)
  # compare reports the count on stderr and exits 1 when the pictures differ.
  execute_process(COMMAND ${COMPARE} -metric AE -fuzz 5% ${shots}/${a}.png ${shots}/${b}.png null:
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE changed)
  string(STRIP "${changed}" changed)
  if(rc GREATER 1 OR NOT changed MATCHES "^[0-9.e+]+$")
    message(FATAL_ERROR "compare ${a} ${b} failed (${rc}): ${changed}")
  endif()
  if(NOT changed GREATER least_changed)
    message(FATAL_ERROR "${a}.png and ${b}.png differ in only ${changed} pixels (want more than ${least_changed})")
  endif()
  message(STATUS "${a} vs ${b}: ${changed} pixels differ")
endforeach()

# The fight's own effects (tracers, muzzle flashes, impacts, rocket trails) in the same frame:
# with them on, more than this many pixels are brighter or other by over 15%.
set(effect_pixels 800)
execute_process(COMMAND ${COMPARE} -metric AE -fuzz 15% ${shots}/fight.png ${shots}/fight-plain.png null:
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE changed)
string(STRIP "${changed}" changed)
if(rc GREATER 1 OR NOT changed MATCHES "^[0-9.e+]+$")
  message(FATAL_ERROR "compare fight fight-plain failed (${rc}): ${changed}")
endif()
if(NOT changed GREATER effect_pixels)
  message(FATAL_ERROR "the fight's effects change only ${changed} pixels (want more than ${effect_pixels})")
endif()
message(STATUS "fight vs fight-plain: ${changed} pixels show the effects")

find_program(CONVERT convert)
if(NOT CONVERT)
  message(FATAL_ERROR "ImageMagick's convert measures the pictures")
endif()
# measure(PNG OUT [crop]): the mean of the picture's grey levels, 0..1.
function(measure png out)
  execute_process(COMMAND ${CONVERT} ${png} ${ARGN} -colorspace Gray -format "%[fx:mean]" info:
                  RESULT_VARIABLE rc OUTPUT_VARIABLE value ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT value MATCHES "^[0-9.e-]+$")
    message(FATAL_ERROR "convert could not measure ${png} (${rc}): ${err}")
  endif()
  set(${out} ${value} PARENT_SCOPE)
endfunction()

# The aim point stays clear of the robot: in the middle tenth of the width and of the height
# of a fight, at most this share of the pixels is the robot (drawn flat magenta there).
set(most_robot 0.2)
measure(${shots}/fight-mask.png centre -gravity center -crop 10%x10%+0+0 +repage -fuzz 20%
        -fill black +opaque "#ff00ff" -fill white -opaque "#ff00ff")
measure(${shots}/fight-mask.png whole -fuzz 20% -fill black +opaque "#ff00ff" -fill white
        -opaque "#ff00ff")
if(NOT whole GREATER 0.005)
  message(FATAL_ERROR "the masked robot covers only ${whole} of the fight: the mask drew nothing")
endif()
if(centre GREATER most_robot)
  message(FATAL_ERROR "the robot covers ${centre} of the middle of the fight (at most ${most_robot})")
endif()
message(STATUS "the robot covers ${centre} of the middle of the fight, ${whole} of it all")

# Against a wall, whichever way the view turns, the robot (masked) covers at most this share
# of the picture: the camera rises over it or swings round it, never into it.
set(most_robot_at_wall 0.35)
foreach(step RANGE 7)
  measure(${shots}/wall-${step}.png covered -fuzz 20% -fill black +opaque "#ff00ff" -fill white
          -opaque "#ff00ff")
  if(covered GREATER most_robot_at_wall)
    message(FATAL_ERROR "against the wall at heading ${step} x 45 degrees the robot covers ${covered} of the picture (at most ${most_robot_at_wall})")
  endif()
  message(STATUS "against the wall at heading ${step} x 45 degrees the robot covers ${covered}")
endforeach()

# pixel_changes(A B OUT [cut]): how many pixels of A differ from B by over 10%, only counting
# those outside the rectangle `cut` ("x0,y0 x1,y1") when it is given.
function(pixel_changes a b out)
  set(diff ${shots}/diff-${out}.png)
  execute_process(COMMAND ${COMPARE} -fuzz 10% ${shots}/${a}.png ${shots}/${b}.png
                          -compose src -highlight-color white -lowlight-color black ${diff}
                  RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(rc GREATER 1)
    message(FATAL_ERROR "compare ${a} ${b} failed (${rc}): ${err}")
  endif()
  set(cut)
  if(ARGN)
    set(cut -fill black -draw "rectangle ${ARGN}")
  endif()
  measure(${diff} share ${cut})
  math(EXPR pixels "${WIDTH} * ${HEIGHT}")
  execute_process(COMMAND ${CONVERT} xc: -format "%[fx:round(${share} * ${pixels})]" info:
                  OUTPUT_VARIABLE count)
  set(${out} ${count} PARENT_SCOPE)
endfunction()

# The crosshair at the aim point, with the effects on and off: leaving out the sights changes
# the middle fifth of the picture (where the robot's guns point, clear of the robot), there
# far more densely than elsewhere (where only the effects' own flicker between two drawings
# changes anything).
math(EXPR mid_x0 "${WIDTH} * 2 / 5")
math(EXPR mid_y0 "${HEIGHT} * 2 / 5")
math(EXPR mid_x1 "${WIDTH} * 3 / 5")
math(EXPR mid_y1 "${HEIGHT} * 3 / 5")
foreach(pair fight:fight-no-sights fight-plain:fight-plain-no-sights)
  string(REPLACE ":" ";" pair "${pair}")
  list(GET pair 0 with)
  list(GET pair 1 without)
  pixel_changes(${with} ${without} all)
  pixel_changes(${with} ${without} outside "${mid_x0},${mid_y0} ${mid_x1},${mid_y1}")
  math(EXPR inside "${all} - ${outside}")
  # The middle is 1/25 of the picture: per pixel, five times as many changes there.
  math(EXPR inside_density "${inside} * 24")
  math(EXPR outside_density "${outside} * 5")
  if(NOT inside GREATER 150 OR NOT inside_density GREATER outside_density)
    message(FATAL_ERROR "${with}.png: the sights change ${inside} pixels in the middle and ${outside} "
                        "elsewhere (want more than 150 in the middle, five times as dense as elsewhere)")
  endif()
  message(STATUS "${with}.png: the crosshair takes ${inside} pixels in the middle")
endforeach()

# The enemies' marks: health bars over the gang ahead, and with the view turned off them,
# markers on the edge toward them.
foreach(mark fight-plain:fight-plain-no-bars:bars:100 fight-turned:fight-turned-no-markers:markers:200)
  string(REPLACE ":" ";" mark "${mark}")
  list(GET mark 0 with)
  list(GET mark 1 without)
  list(GET mark 2 what)
  list(GET mark 3 least)
  pixel_changes(${with} ${without} changed)
  if(NOT changed GREATER least)
    message(FATAL_ERROR "${with}.png shows no enemy ${what}: ${changed} pixels (want more than ${least})")
  endif()
  message(STATUS "${with}.png: the enemies' ${what} take ${changed} pixels")
endforeach()

# Streets that read: mean grey level at noon and at dusk above these floors.
foreach(floor robot-level:0.25 street-dusk:0.2)
  string(REPLACE ":" ";" floor "${floor}")
  list(GET floor 0 p)
  list(GET floor 1 least)
  measure(${shots}/${p}.png mean)
  if(NOT mean GREATER least)
    message(FATAL_ERROR "${p}.png is too dark: mean grey ${mean} (want more than ${least})")
  endif()
  message(STATUS "${p}.png: mean grey ${mean}")
endforeach()

if(PUBLISH)
  file(MAKE_DIRECTORY ${PUBLISH})
  foreach(p splash menu-consent menu-welcome menu level-selection robot-0 robot-1 robot-2 robot-3 robot-level
            fight fight-turned jet pause complete revive failed rescue-spot rescue-carry incident
            conversion street-dusk objective-keys controls-keys tutorial-flight)
    execute_process(COMMAND ${CONVERT} ${shots}/${p}.png -resize 640x -strip ${PUBLISH}/${p}.png
                    RESULT_VARIABLE rc ERROR_VARIABLE err)
    file(SIZE ${PUBLISH}/${p}.png bytes)
    # Busy pictures keep to about 150 kB with a palette.
    if(rc EQUAL 0 AND bytes GREATER 150000)
      execute_process(COMMAND ${CONVERT} ${shots}/${p}.png -resize 640x -strip -colors 256
                              ${PUBLISH}/${p}.png
                      RESULT_VARIABLE rc ERROR_VARIABLE err)
    endif()
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "convert ${p}.png failed: ${err}")
    endif()
  endforeach()
  message(STATUS "copies in ${PUBLISH}")
endif()
