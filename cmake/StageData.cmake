# Run at build time (cmake -P): writes every file the install takes that the build makes, into
# OUT: the data and the window's icon (quendrax/app/native/), the desktop icons
# (icons/hicolor/SIZE/apps/), the manual page in English and in each language po/man/po4a.cfg
# names, the changelog and the level format's reference compressed (man/, doc/).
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

# The translated manual pages, from the PO files as they are (never updated here): a language
# below every text translated is an error, not a page that is part English.
find_program(PO4A_TRANSLATE po4a-translate)
if(NOT PO4A_TRANSLATE)
  message(FATAL_ERROR "po4a-translate is missing (make deps installs po4a)")
endif()
file(STRINGS "${SOURCE}/po/man/po4a.cfg" langs REGEX "^\\[po4a_langs\\]")
string(REGEX REPLACE "^\\[po4a_langs\\][ ]*" "" langs "${langs}")
string(REGEX REPLACE "[ ]+" ";" langs "${langs}")
foreach(lang IN LISTS langs)
  set(page "${OUT}/man/${lang}/quendrax.6")
  file(MAKE_DIRECTORY "${OUT}/man/${lang}")
  execute_process(COMMAND "${PO4A_TRANSLATE}" -f man -m "${SOURCE}/program/package/quendrax.6" -M UTF-8
                          -p "${SOURCE}/po/man/${lang}.po" -l "${page}" -L UTF-8 -k 100
                  RESULT_VARIABLE rc OUTPUT_VARIABLE said ERROR_VARIABLE said)
  if(NOT rc EQUAL 0 OR NOT EXISTS "${page}")
    string(REGEX REPLACE "[^\n]*deprecated[^\n]*\n" "" said "${said}")
    message(FATAL_ERROR "po/man/${lang}.po: the manual page is not wholly translated: ${said}")
  endif()
  # groff's hyphenation is English: no hyphenation in another language. Chinese and Japanese
  # have no blanks between words: groff's rules for them break the lines, left ragged, since
  # there are no blanks to stretch.
  set(rules ".nh")
  if(lang MATCHES "^zh")
    string(APPEND rules "\n.mso zh.tmac\n.ad l")
  elseif(lang STREQUAL "ja")
    string(APPEND rules "\n.mso ja.tmac\n.ad l")
  endif()
  file(READ "${page}" text)
  string(REGEX REPLACE "\n(\\.TH [^\n]*\n)" "\n\\1${rules}\n" text "${text}")
  file(WRITE "${page}" "${text}")
  execute_process(COMMAND gzip -9 -n -c "${page}" OUTPUT_FILE "${page}.gz" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "gzip ${page} failed (${rc})")
  endif()
  file(REMOVE "${page}")
endforeach()
