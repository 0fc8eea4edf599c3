# Fails when a file includes what its place in the program may not reach:
# - src/base/ includes only base/, src/platform/ only base/ and platform/:
#   the layers below never know the program above them;
# - outside src/catalog/, a file includes from catalog/ only the catalog
#   procedures that need no widget (the headers catalog/CMakeLists.txt puts
#   into alv_core), so no other window reaches into the main window or its
#   tree but through app/MainWindow.h; the program's entry, which installs the
#   main window, is the one exception.
# Run as: cmake -DSRC=<source folder> -P CheckLayers.cmake
cmake_policy(SET CMP0057 NEW)
set(faults "")

function(include_lines file out)
  file(STRINGS "${file}" lines REGEX "^#include \"[^\"]+\"")
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

foreach(layer base platform)
  if(layer STREQUAL "base")
    set(allowed "base")
  else()
    set(allowed "base|platform")
  endif()
  file(GLOB_RECURSE files "${SRC}/${layer}/*.h" "${SRC}/${layer}/*.cpp")
  foreach(file IN LISTS files)
    include_lines("${file}" includes)
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^#include \"([^\"/]+)/.*" "\\1" top "${line}")
      if(NOT top MATCHES "^(${allowed})$" AND NOT top MATCHES "^#include")
        file(RELATIVE_PATH rel "${SRC}" "${file}")
        list(APPEND faults "${rel}: ${line}")
      endif()
    endforeach()
  endforeach()
endforeach()

file(READ "${SRC}/catalog/CMakeLists.txt" catalog_lists)
string(REGEX MATCH "target_sources\\(alv_core[^)]*\\)" catalog_core "${catalog_lists}")
string(REGEX MATCHALL "[A-Za-z0-9_]+\\.h" catalog_open "${catalog_core}")
file(GLOB_RECURSE files "${SRC}/*.h" "${SRC}/*.cpp")
foreach(file IN LISTS files)
  file(RELATIVE_PATH rel "${SRC}" "${file}")
  if(rel MATCHES "^catalog/" OR rel STREQUAL "app/main.cpp")
    continue()
  endif()
  include_lines("${file}" includes)
  foreach(line IN LISTS includes)
    if(line MATCHES "^#include \"catalog/([^\"]+)\"")
      if(NOT CMAKE_MATCH_1 IN_LIST catalog_open)
        list(APPEND faults "${rel}: ${line}")
      endif()
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n" text)
  message(FATAL_ERROR "Includes from a layer above or into another window's insides:\n${text}")
endif()
