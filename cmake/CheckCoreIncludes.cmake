# Fails when a source includes a header its folder must not use. Each rule
# below names the folders it covers (under ROOT) and what they must not
# include: Qt modules (a header named with its module, "QtGui/QColor", or
# bare, "QKeyEvent", "qpainter.h": a bare name counts when such a module's
# header folder under QT_HEADERS holds it) or header paths by prefix.
#   cmake -DROOT=<src> "-DDIRS=<core folders>" -DQT_HEADERS=<Qt include dir> -P CheckCoreIncludes.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/SourceScan.cmake)

if(NOT IS_DIRECTORY "${QT_HEADERS}/QtCore")
  message(FATAL_ERROR "Qt's header folder not found (QT_HEADERS=${QT_HEADERS})")
endif()
if(NOT IS_DIRECTORY "${ROOT}")
  message(FATAL_ERROR "Source folder not found (ROOT=${ROOT})")
endif()

set(_failures "")

# qw_include_rule(DIRS <folders...> [QT_MODULES <modules...>] [PREFIXES <paths...>] MESSAGE <text>)
function(qw_include_rule)
  cmake_parse_arguments(R "" "MESSAGE" "DIRS;QT_MODULES;PREFIXES" ${ARGN})
  qw_sources(_files "${ROOT}" ${R_DIRS})
  set(found "")
  foreach(f ${_files})
    qw_find_all("${f}" "${QW_INCLUDE_REGEX}" inc)
    foreach(i RANGE 1 ${inc_COUNT})
      if(inc_COUNT EQUAL 0)
        break()
      endif()
      set(header "${inc_GROUP2_${i}}")
      set(bad FALSE)
      string(REGEX MATCH "^([A-Za-z]+)/" _mod "${header}")
      if(R_QT_MODULES AND (CMAKE_MATCH_1 IN_LIST R_QT_MODULES OR header IN_LIST R_QT_MODULES))
        set(bad TRUE)
      elseif(R_QT_MODULES AND NOT header MATCHES "/")
        foreach(m ${R_QT_MODULES})
          if(EXISTS "${QT_HEADERS}/${m}/${header}")
            set(bad TRUE)
          endif()
        endforeach()
      endif()
      foreach(p ${R_PREFIXES})
        string(FIND "${header}" "${p}" at)
        if(at EQUAL 0)
          set(bad TRUE)
        endif()
      endforeach()
      if(bad)
        file(RELATIVE_PATH rel "${ROOT}" "${f}")
        string(APPEND found "\n  ${rel}:${inc_LINE_${i}}: ${header}")
      endif()
    endforeach()
  endforeach()
  if(found)
    set(_failures "${_failures}${R_MESSAGE}:${found}\n" PARENT_SCOPE)
  endif()
endfunction()

# ---------------------------------------------------------------- the rules
qw_include_rule(DIRS ${DIRS}
  QT_MODULES QtGui QtWidgets QtWebEngineWidgets QtWebEngineCore QtSvg QtSvgWidgets QtOpenGL QtOpenGLWidgets
             QtPrintSupport
  MESSAGE "Core sources must not include Gui or Widgets headers")

if(_failures)
  message(FATAL_ERROR "${_failures}")
endif()
