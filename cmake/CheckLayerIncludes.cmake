# Fails when a source under ROOT includes a header of a folder its own folder
# must not depend on: the layers run common, engine, store, writers and
# preview, transfer, shell; the word search sits below the transfer (the
# transfer asks it for proposals), and nothing of the core reaches into the
# shell. Run as: cmake -DROOT=<src folder> -P CheckLayerIncludes.cmake
cmake_minimum_required(VERSION 3.25)

# Each entry: "folder:forbidden,forbidden,...", folders relative to ROOT and
# named as the quoted includes name them ("transfer/TextSplitter.h").
set(_forbidden
    "common:store,engine,transfer,writers,preview,wordsearch,shell"
    "engine:store,transfer,writers,preview,wordsearch,shell"
    "store:transfer,writers,preview,wordsearch,shell"
    "writers:transfer,preview,wordsearch,shell"
    "preview:transfer,wordsearch,shell"
    "transfer:shell"
    "wordsearch:transfer,writers,preview,shell")

if(NOT IS_DIRECTORY "${ROOT}")
  message(FATAL_ERROR "Source folder not found (ROOT=${ROOT})")
endif()
set(_failures "")
foreach(entry ${_forbidden})
  string(REPLACE ":" ";" _parts "${entry}")
  list(GET _parts 0 dir)
  list(GET _parts 1 _targets)
  string(REPLACE "," ";" _targets "${_targets}")
  file(GLOB_RECURSE _files ${ROOT}/${dir}/*.h ${ROOT}/${dir}/*.cpp)
  foreach(f ${_files})
    file(STRINGS ${f} _includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line ${_includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*" "\\1" inc "${line}")
      if(inc MATCHES "^([A-Za-z_]+)/" AND CMAKE_MATCH_1 IN_LIST _targets)
        list(APPEND _failures "${f}: ${inc} (${dir} must not include ${CMAKE_MATCH_1}/)")
      endif()
    endforeach()
  endforeach()
endforeach()
if(_failures)
  list(JOIN _failures "\n  " _msg)
  message(FATAL_ERROR "Sources include a folder of a higher layer:\n  ${_msg}")
endif()
