# SPDX-License-Identifier: MIT
# Fails when a window text has no English: runs lupdate over the sources into
# a copy of translations/wyndle_en.ts (the file itself stays as it is) and
# looks for entries lupdate marks unfinished (a new text) or vanished (a text
# gone from the sources). `cmake --build build --target wyndle_lupdate`
# brings the file up to date; then translate what is unfinished.
#   cmake -DLUPDATE=... -DSRC=<repo>/src -DTS=<repo>/translations/wyndle_en.ts -DWORK=<dir> -P checkTranslations.cmake
file(MAKE_DIRECTORY ${WORK})
set(copy ${WORK}/wyndle_en.ts)
file(COPY_FILE ${TS} ${copy})
execute_process(COMMAND ${LUPDATE} -silent -locations none -source-language ja -target-language en ${SRC} -ts ${copy}
                RESULT_VARIABLE status TIMEOUT 120)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "lupdate failed: ${status}")
endif()
file(STRINGS ${copy} unfinished REGEX "type=\"(unfinished|vanished|obsolete)\"")
file(STRINGS ${copy} sources REGEX "<source>")
list(LENGTH sources count)
if(unfinished)
  file(READ ${copy} text)
  string(REGEX MATCHALL "<source>[^<]*</source>[ \n]*<translation type=\"(unfinished|vanished|obsolete)\"" found "${text}")
  list(JOIN found "\n" found)
  message(FATAL_ERROR "translations/wyndle_en.ts is behind the sources (run the wyndle_lupdate target, then translate):\n${found}")
endif()
message(STATUS "${count} texts, each with its English")
