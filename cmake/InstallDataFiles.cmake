# Puts the built database files into the program folder: the data file and
# the main dictionary replace the ones there, the user dictionary is copied
# only into a folder that has none, so the user's own entries stay.
# Usage: cmake -DSEED=<built files> -DPROGRAM=<program folder> -P InstallDataFiles.cmake
cmake_minimum_required(VERSION 3.25)
file(MAKE_DIRECTORY "${PROGRAM}")
foreach(name Stenografie_Daten.db3 Stenografie_WB.db3)
  file(COPY_FILE "${SEED}/${name}" "${PROGRAM}/${name}" ONLY_IF_DIFFERENT)
endforeach()
if(NOT EXISTS "${PROGRAM}/Stenografie_WB_Custom.db3")
  file(COPY_FILE "${SEED}/Stenografie_WB_Custom.db3" "${PROGRAM}/Stenografie_WB_Custom.db3")
endif()
