# SPDX-License-Identifier: MIT
cmake_minimum_required(VERSION 3.25)

# Checks the include graph of src/ against the layer table below; run by
# ctest as "layers":
#   cmake -DSRC=<repo>/src -DQT_HEADERS=<Qt's include root> -P checkLayers.cmake
# Fails naming each file and include that breaks a rule:
#   - a file of src/<folder> includes "<other>/..." where <other> is not below
#     <folder> in the table;
#   - a file of the core includes a Qt header that is not Qt Core's;
#   - a file outside src/encoding includes one of its insides
#     ("encoding/detail/...") or an ICU header (<unicode/...>);
#   - a source file of src/<folder> is missing from its CMakeLists.txt, or a
#     CMakeLists.txt under src/ globs its sources (each lists them by name).

# The layer table: what each folder may include besides itself.
set(core support encoding settings filelist merge)
set(may_support)
set(may_encoding support)
set(may_settings support encoding)
set(may_filelist support encoding)
set(may_merge support encoding settings filelist)
set(may_textbox ${core})
set(may_app ${core} textbox)
set(may_cli ${core})
set(folders ${core} textbox app cli)

if(NOT SRC OR NOT IS_DIRECTORY "${SRC}")
  message(FATAL_ERROR "checkLayers: give -DSRC=<the src folder>")
endif()
if(NOT QT_HEADERS OR NOT IS_DIRECTORY "${QT_HEADERS}/QtCore")
  message(FATAL_ERROR "checkLayers: give -DQT_HEADERS=<Qt's include root, holding QtCore/>")
endif()

set(errors)

file(GLOB present LIST_DIRECTORIES true RELATIVE "${SRC}" "${SRC}/*")
foreach(folder ${present})
  if(IS_DIRECTORY "${SRC}/${folder}" AND NOT folder IN_LIST folders)
    list(APPEND errors "src/${folder}: a folder the layer table in tools/checkLayers.cmake does not know")
  endif()
endforeach()

# The module holding a Qt header, by its name (QtGui, QtWidgets...), or "".
function(qt_module_of header out)
  set(module "")
  if(header MATCHES "^(Qt[A-Za-z0-9]+)/")
    set(module ${CMAKE_MATCH_1})
  else()
    file(GLOB holders RELATIVE "${QT_HEADERS}" "${QT_HEADERS}/Qt*/${header}")
    list(SORT holders)
    if("QtCore/${header}" IN_LIST holders)
      set(module QtCore)
    elseif(holders)
      list(GET holders 0 first)
      string(REGEX REPLACE "/.*" "" module "${first}")
    endif()
  endif()
  set(${out} "${module}" PARENT_SCOPE)
endfunction()

foreach(folder ${folders})
  set(dir "${SRC}/${folder}")
  if(NOT IS_DIRECTORY "${dir}")
    continue()
  endif()
  set(in_core FALSE)
  if(folder IN_LIST core)
    set(in_core TRUE)
  endif()

  # Every source must be named in the folder's own list.
  set(listed)
  if(EXISTS "${dir}/CMakeLists.txt")
    file(READ "${dir}/CMakeLists.txt" cmake_text)
    if(cmake_text MATCHES "file[ \t]*\\([ \t\n]*GLOB")
      list(APPEND errors "src/${folder}/CMakeLists.txt: globs its sources instead of naming each")
    endif()
    string(REGEX REPLACE "#[^\n]*" "" cmake_text "${cmake_text}")
    string(REGEX REPLACE "[ \t\n()\"]+" ";" listed "${cmake_text}")
  endif()

  file(GLOB_RECURSE files RELATIVE "${dir}" "${dir}/*.cpp" "${dir}/*.h" "${dir}/*.hpp" "${dir}/*.cc" "${dir}/*.h.in")
  list(SORT files)
  foreach(file ${files})
    set(where "src/${folder}/${file}")
    if(file MATCHES "\\.(cpp|h|hpp|cc)$" AND NOT file IN_LIST listed)
      list(APPEND errors "${where}: not listed in src/${folder}/CMakeLists.txt")
    endif()

    file(STRINGS "${dir}/${file}" lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line ${lines})
      if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([\"<])([^\">]+)[\">]")
        continue()
      endif()
      set(kind "${CMAKE_MATCH_1}")
      set(header "${CMAKE_MATCH_2}")
      string(REGEX REPLACE "^(\\.\\./|\\./)+" "" path "${header}")
      string(REGEX REPLACE "/.*" "" top "${path}")

      if(path MATCHES "/" AND top IN_LIST folders AND NOT top STREQUAL folder AND NOT top IN_LIST may_${folder})
        list(APPEND errors "${where}: includes \"${header}\", but ${folder} may not use ${top}")
        continue()
      endif()

      if(NOT folder STREQUAL "encoding" AND path MATCHES "^encoding/detail/")
        list(APPEND errors "${where}: includes \"${header}\", inside encoding, which only encoding may use")
        continue()
      endif()
      if(NOT folder STREQUAL "encoding" AND header MATCHES "^unicode/")
        list(APPEND errors "${where}: includes <${header}> of ICU, which only encoding may use")
        continue()
      endif()

      if(in_core AND kind STREQUAL "<" AND header MATCHES "^(Q[A-Za-z0-9_]*(/.*)?|q[a-z0-9_]*\\.h)$")
        qt_module_of("${header}" module)
        if(module AND NOT module STREQUAL "QtCore")
          list(APPEND errors "${where}: includes <${header}> of ${module}, but the core uses Qt Core only")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

if(errors)
  list(LENGTH errors count)
  string(REPLACE ";" "\n  " text "${errors}")
  message(FATAL_ERROR "checkLayers: ${count} problem(s):\n  ${text}")
endif()
message(STATUS "checkLayers: every include in src/ keeps to the layers")
