# velmaro --render-music: the three themes as compressed WAV files that an ordinary tool (sox)
# reads as IMA ADPCM of the themes' full length, one line each with its size; and a clear
# refusal, writing nothing, when there is no SoundFont.
#   -DVELMARO=<the velmaro executable>  -DWORK=<a scratch directory>
if(NOT VELMARO OR NOT WORK)
  message(FATAL_ERROR "render_music_test.cmake needs -DVELMARO=... and -DWORK=...")
endif()
find_program(SOXI soxi)
if(NOT SOXI)
  message(FATAL_ERROR "soxi reads the files' headers (package sox)")
endif()
file(REMOVE_RECURSE ${WORK})

execute_process(COMMAND ${CMAKE_COMMAND} -E env VELMARO_SOUNDFONT=/nonexistent/none.sf2
                        ${VELMARO} --render-music ${WORK}/none
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "velmaro: cannot render the music: no General MIDI SoundFont")
  message(FATAL_ERROR "without a SoundFont: status ${rc}, said '${err}'")
endif()
if(EXISTS ${WORK}/none)
  message(FATAL_ERROR "without a SoundFont the folder ${WORK}/none was made")
endif()

execute_process(COMMAND ${VELMARO} --render-music ${WORK}/music
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "--render-music failed with status ${rc}: ${err}")
endif()
foreach(theme gameplay menu selection)
  set(file ${WORK}/music/music.${theme}.wav)
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "no ${file}; said: ${out}${err}")
  endif()
  file(SIZE ${file} size)
  if(NOT out MATCHES "Music: wrote [^\n]*music\\.${theme}\\.wav \\(${size} bytes\\)")
    message(FATAL_ERROR "no line for ${file} with its ${size} bytes in: ${out}")
  endif()
  execute_process(COMMAND ${SOXI} ${file} RESULT_VARIABLE rc OUTPUT_VARIABLE info ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT info MATCHES "IMA ADPCM" OR NOT info MATCHES "Sample Rate *: 22050"
     OR NOT info MATCHES "Channels *: 1")
    message(FATAL_ERROR "sox does not read ${file} as mono IMA ADPCM at 22050 Hz: ${info}${err}")
  endif()
  # Every theme runs for over two minutes before it starts again.
  if(NOT info MATCHES "Duration *: 00:0[2-9]:")
    message(FATAL_ERROR "${file} is not the whole theme: ${info}")
  endif()
endforeach()
message(STATUS "${out}")
