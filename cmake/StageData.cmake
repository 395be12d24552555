# Run at build time (cmake -P): writes every file the install takes that the build makes, into
# OUT: the data and the window's icon (quendrax/app/native/), the desktop icons
# (icons/hicolor/SIZE/apps/), the manual page, the changelog and the level format's reference
# compressed (man/, doc/).
# Inputs: BUILDER (the sample-data builder), OUT, SOURCE (the source tree), APP_ID.
file(REMOVE_RECURSE "${OUT}/quendrax" "${OUT}/icons" "${OUT}/man" "${OUT}/doc")
execute_process(COMMAND "${BUILDER}" "${OUT}/quendrax" RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the sample-data builder failed (${rc})")
endif()
foreach(size 48 128 256)
  set(dir "${OUT}/icons/hicolor/${size}x${size}/apps")
  file(MAKE_DIRECTORY "${dir}")
  execute_process(COMMAND "${BUILDER}" --icon ${size} "${dir}/${APP_ID}.png" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the icon could not be drawn (${rc})")
  endif()
endforeach()
# gzip -n: no name or time in the header, so two builds give the same bytes.
file(MAKE_DIRECTORY "${OUT}/man" "${OUT}/doc")
foreach(pair "program/package/quendrax.6:man/quendrax.6.gz" "program/package/changelog:doc/changelog.gz"
             "levels/README.md:doc/level-format.md.gz")
  string(REPLACE ":" ";" pair "${pair}")
  list(GET pair 0 from)
  list(GET pair 1 to)
  execute_process(COMMAND gzip -9 -n -c "${SOURCE}/${from}" OUTPUT_FILE "${OUT}/${to}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "gzip ${from} failed (${rc})")
  endif()
endforeach()
