# Runs each source check on a tree holding one planted file and expects it
# to fail, naming the file and line, or to pass.
#   cmake -DCHECKS=<cmake dir> -DQT_HEADERS=<Qt include dir> -DWORK=<scratch dir> -P PlantedViolations.cmake
cmake_minimum_required(VERSION 3.25)

set(_errors "")

# planted(<name> CHECK sql|core|layer FILE <path under the tree> TEXT <content> PASS | FAIL <file:line>)
function(planted name)
  cmake_parse_arguments(C "PASS" "CHECK;FILE;TEXT;FAIL" "" ${ARGN})
  set(tree "${WORK}/${name}")
  file(REMOVE_RECURSE "${tree}")
  file(WRITE "${tree}/${C_FILE}" "${C_TEXT}")
  if(C_CHECK STREQUAL "sql")
    execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${tree} "-DDIRS=src;tools" "-DEXEMPT=src/store;tools/datagen"
                            -P ${CHECKS}/CheckSqlInStore.cmake
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  elseif(C_CHECK STREQUAL "layer")
    execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${tree} -P ${CHECKS}/CheckLayerIncludes.cmake
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  else()
    # The tree stands for src/: the core folders lie right under it.
    execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${tree} "-DDIRS=common;store;engine" -DQT_HEADERS=${QT_HEADERS}
                            -P ${CHECKS}/CheckCoreIncludes.cmake
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  endif()
  if(C_PASS AND NOT rc EQUAL 0)
    set(_errors "${_errors}\n${name}: expected to pass, failed:\n${out}" PARENT_SCOPE)
  elseif(C_FAIL)
    string(FIND "${out}" "${C_FAIL}:" at)
    if(rc EQUAL 0 OR at LESS 0)
      set(_errors "${_errors}\n${name}: expected a failure naming ${C_FAIL}, got (exit ${rc}):\n${out}" PARENT_SCOPE)
    endif()
  endif()
endfunction()

# ------------------------------------------------------------ the SQL check
planted(sql_select CHECK sql FILE src/wordsearch/Lookup.cpp FAIL src/wordsearch/Lookup.cpp:3 TEXT [=[
#include "wordsearch/Lookup.h"
QString statement() {
    return QStringLiteral("SELECT Wort FROM WB WHERE Wort = ?1");
}
]=])
planted(sql_continued CHECK sql FILE src/shell/Page.cpp FAIL src/shell/Page.cpp:4 TEXT [=[
const char* query() {
    return "Wort, Neu "
           "FROM WB WHERE Neu = 0 "
           "UNION SELECT Wort, Neu FROM cuWB";
}
]=])
planted(sql_update CHECK sql FILE tools/cli/Main.cpp FAIL tools/cli/Main.cpp:1 TEXT [=[
auto q = QStringLiteral("UPDATE mry.StenoListe SET NeueID = 1");
]=])
planted(sql_create CHECK sql FILE src/transfer/Table.h FAIL src/transfer/Table.h:2 TEXT [=[
#pragma once
inline const QString Create = QStringLiteral("CREATE TABLE IF NOT EXISTS t (x INTEGER)");
]=])
planted(sql_pragma CHECK sql FILE src/preview/Page.cpp FAIL src/preview/Page.cpp:3 TEXT [=[
// [ an open bracket must not shift the line count

db.exec(QStringLiteral("PRAGMA synchronous = OFF"));
]=])
planted(sql_header CHECK sql FILE src/writers/Tables.cpp FAIL src/writers/Tables.cpp:2 TEXT [=[
#include "writers/Tables.h"
#include "store/Database.h"
]=])
planted(sql_user_texts CHECK sql FILE src/shell/Texts.cpp PASS TEXT [=[
// SELECT in a comment is no literal.
const QString a = QStringLiteral("Update verfügbar");
const QString b = QStringLiteral("Select a file to update.");
const QString c = QStringLiteral("Die DELETE-Taste löscht die Zeile; CREATE und DROP sind Wörter.");
const QString d = QStringLiteral("Wählen Sie (Auswahl) eine Datei");
#include "store/DataStore.h"
]=])
planted(sql_store CHECK sql FILE src/store/Queries.cpp PASS TEXT [=[
#include "store/Database.h"
auto q = QStringLiteral("SELECT * FROM Vorlagen WHERE Vorlage = ?1");
]=])
planted(sql_datagen CHECK sql FILE tools/datagen/Build.cpp PASS TEXT [=[
#include "store/Database.h"
auto q = QStringLiteral("INSERT INTO Kuerzel (Textteil) VALUES (?1)");
]=])

# -------------------------------------------------------- the include check
planted(core_bare_widget CHECK core FILE engine/Drawing.h FAIL engine/Drawing.h:3 TEXT [=[
#pragma once
#include <QString>
#include <QWidget>
]=])
planted(core_module_path CHECK core FILE common/Colours.cpp FAIL common/Colours.cpp:2 TEXT [=[
#include "common/Colours.h"
#include <QtGui/QColor>
]=])
planted(core_lower_case CHECK core FILE store/Image.cpp FAIL store/Image.cpp:1 TEXT [=[
#  include <qpainter.h>
]=])
planted(core_clean CHECK core FILE engine/Outline.cpp PASS TEXT [=[
#include "engine/Outline.h"
#include "store/DataStore.h"
#include <QString>
#include <QtCore/QHash>
#include <vector>
]=])
planted(core_shell_may CHECK core FILE shell/Window.cpp PASS TEXT [=[
#include <QWidget>
]=])

# ---------------------------------------------------------- the layer check
planted(layer_up CHECK layer FILE wordsearch/Proposal.cpp FAIL wordsearch/Proposal.cpp TEXT [=[
#include "wordsearch/Proposal.h"
#include "transfer/TextSplitter.h"
]=])
planted(layer_writers_transfer CHECK layer FILE writers/pdf/Page.cpp FAIL writers/pdf/Page.cpp TEXT [=[
#include "engine/PathText.h"
#include "transfer/TransferRun.h"
]=])
planted(layer_down CHECK layer FILE transfer/Choice.cpp PASS TEXT [=[
#include "wordsearch/Proposal.h"
#include "store/DataStore.h"
#include "writers/common/WriterText.h"
]=])

if(_errors)
  message(FATAL_ERROR "${_errors}")
endif()
message(STATUS "Every planted violation was found; the clean trees passed.")
