# Fails when a file includes from a folder above its own. The folders, from
# the bottom up:
#   base < platform < collection < app < drawing < covers < shared < reports
#        < details < lookup < playback < catalog
# collection/ (the collection file) also includes no Qt Widgets.
# A window's folder sits above every window it opens (the main window, in
# catalog/, opens all of them), so no include runs back up. The program's
# entry, app/main.cpp, shows the main window and is the one exception.
# Run as: cmake -DSRC=<source folder> -DWIDGETS=<QtWidgets header folder> -P CheckLayers.cmake
set(order base platform collection app drawing covers shared reports details lookup playback catalog)
set(faults "")
if(NOT IS_DIRECTORY "${WIDGETS}")
  message(FATAL_ERROR "WIDGETS must name the QtWidgets header folder")
endif()

file(GLOB_RECURSE files "${SRC}/*.h" "${SRC}/*.cpp")
foreach(file IN LISTS files)
  file(RELATIVE_PATH rel "${SRC}" "${file}")
  if(rel STREQUAL "app/main.cpp")
    continue()
  endif()
  string(REGEX REPLACE "/.*" "" own "${rel}")
  list(FIND order "${own}" own_level)
  if(own_level EQUAL -1)
    list(APPEND faults "${rel}: its folder has no place in the order")
    continue()
  endif()
  file(STRINGS "${file}" includes REGEX "^#include \"[^\"/]+/[^\"]+\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^#include \"([^\"/]+)/.*" "\\1" top "${line}")
    list(FIND order "${top}" level)
    if(level GREATER own_level)
      list(APPEND faults "${rel}: ${line}")
    endif()
  endforeach()
  if(own STREQUAL "collection")
    file(STRINGS "${file}" qt_includes REGEX "^#include <Qt?[A-Za-z/]+>")
    foreach(line IN LISTS qt_includes)
      string(REGEX REPLACE "^#include <(QtWidgets/)?([^>]+)>.*" "\\2" header "${line}")
      if(line MATCHES "<QtWidgets" OR EXISTS "${WIDGETS}/${header}")
        list(APPEND faults "${rel}: ${line} (the collection layer has no widgets)")
      endif()
    endforeach()
  endif()
endforeach()

if(faults)
  list(JOIN faults "\n" text)
  message(FATAL_ERROR "Includes from a folder above the file's own:\n${text}")
endif()
