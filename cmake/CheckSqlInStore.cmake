# Fails when SQL is written outside the store: a string literal that starts
# or goes on with an SQL statement (upper-case keywords, as the store writes
# them), or an include of the store's connection and statement headers.
#   cmake -DROOT=<source root> "-DDIRS=<folders to scan>" "-DEXEMPT=<folders>" -P CheckSqlInStore.cmake
# DIRS and EXEMPT are relative to ROOT; a file under an EXEMPT folder is
# not checked.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/SourceScan.cmake)

if(NOT IS_DIRECTORY "${ROOT}")
  message(FATAL_ERROR "Source folder not found (ROOT=${ROOT})")
endif()

# A keyword pair only SQL writes, inside a literal: after the opening quote
# with no quote in between, at the start or after a blank or "(".
set(_w "[ \t]+")
set(_statement
    "SELECT${_w}|INSERT${_w}(OR${_w}[A-Z]+${_w})?INTO${_w}|REPLACE${_w}INTO${_w}|UPDATE${_w}[A-Za-z_.]+${_w}SET${_w}"
    "|DELETE${_w}FROM${_w}|CREATE${_w}(TEMP${_w}|TEMPORARY${_w}|UNIQUE${_w}|VIRTUAL${_w})?(TABLE|INDEX|VIEW|TRIGGER)${_w}"
    "|DROP${_w}(TABLE|INDEX|VIEW|TRIGGER)${_w}|ALTER${_w}TABLE${_w}|PRAGMA${_w}|ATTACH${_w}|DETACH${_w}")
string(JOIN "" _statement ${_statement})
set(_sql_regex "\"([^\"\n]*[ \t(])?(${_statement})")
set(_headers store/Database.h store/RowReading.h)

set(_files "")
qw_sources(_files "${ROOT}" ${DIRS})
set(_found "")
foreach(f ${_files})
  file(RELATIVE_PATH rel "${ROOT}" "${f}")
  set(skip FALSE)
  foreach(e ${EXEMPT})
    string(FIND "${rel}" "${e}/" at)
    if(at EQUAL 0)
      set(skip TRUE)
    endif()
  endforeach()
  if(skip)
    continue()
  endif()
  qw_find_all("${f}" "${QW_INCLUDE_REGEX}" inc)
  foreach(i RANGE 1 ${inc_COUNT})
    if(inc_COUNT EQUAL 0)
      break()
    endif()
    if(inc_GROUP2_${i} IN_LIST _headers)
      string(APPEND _found "\n  ${rel}:${inc_LINE_${i}}: includes ${inc_GROUP2_${i}}")
    endif()
  endforeach()
  qw_find_all("${f}" "${_sql_regex}" sql)
  foreach(i RANGE 1 ${sql_COUNT})
    if(sql_COUNT EQUAL 0)
      break()
    endif()
    string(APPEND _found "\n  ${rel}:${sql_LINE_${i}}: SQL text ${sql_TEXT_${i}}...")
  endforeach()
endforeach()

if(_found)
  message(FATAL_ERROR "SQL belongs in src/store (add a query function there and call it):${_found}")
endif()
