# Helpers of the source checks: finding every match of a pattern in a file
# with its line number.

# qw_find_all(<file> <regex> <prefix>): every non-overlapping match of regex
# in the file. Sets <prefix>_COUNT and, for i from 1, <prefix>_LINE_<i> (the
# line the match ends on), <prefix>_TEXT_<i> (the match, stripped) and
# <prefix>_GROUP1_<i>, <prefix>_GROUP2_<i> (its first two groups). The pattern must not match across
# lines except for a leading "\n".
function(qw_find_all file regex prefix)
  file(READ "${file}" rest)
  set(count 0)
  set(line 1)
  while(TRUE)
    string(REGEX MATCH "${regex}" hit "${rest}")
    if(hit STREQUAL "")
      break()
    endif()
    set(group1 "${CMAKE_MATCH_1}")
    set(group2 "${CMAKE_MATCH_2}")
    string(FIND "${rest}" "${hit}" pos)
    string(LENGTH "${hit}" len)
    math(EXPR end "${pos} + ${len}")
    string(SUBSTRING "${rest}" 0 ${end} upto)
    string(REGEX MATCHALL "\n" newlines "${upto}")
    list(LENGTH newlines n)
    math(EXPR line "${line} + ${n}")
    math(EXPR count "${count} + 1")
    string(STRIP "${hit}" text)
    set(${prefix}_LINE_${count} ${line} PARENT_SCOPE)
    set(${prefix}_TEXT_${count} "${text}" PARENT_SCOPE)
    set(${prefix}_GROUP1_${count} "${group1}" PARENT_SCOPE)
    set(${prefix}_GROUP2_${count} "${group2}" PARENT_SCOPE)
    string(SUBSTRING "${rest}" ${end} -1 rest)
    if(len EQUAL 0)
      break()
    endif()
  endwhile()
  set(${prefix}_COUNT ${count} PARENT_SCOPE)
endfunction()

# The include lines: group 2 is the header as written between <> or "".
set(QW_INCLUDE_REGEX "(^|\n)[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"\n]+)[>\"]")

# qw_sources(<out> <root> <dirs...>): the .h and .cpp files under the folders.
function(qw_sources out root)
  set(files "")
  foreach(dir ${ARGN})
    file(GLOB_RECURSE found "${root}/${dir}/*.h" "${root}/${dir}/*.cpp")
    list(APPEND files ${found})
  endforeach()
  list(SORT files)
  set(${out} ${files} PARENT_SCOPE)
endfunction()
