# Fails when a file of the window program includes a header of a room above its own, or
# of a sibling room: the rooms stand on each other one way only.
# -DSOURCE_DIR=<app folder>
# Rooms lowest first; rooms joined by ":" are siblings and include only what is below them.
set(levels
  chassis
  docview
  forms
  modules
  shell/status:shell/instance:shell/port:shell/printing:shell/panel:shell/journal:shell/journal
  shell/window
  .)

function(room_of path out_room out_level)
  set(level 0)
  foreach(rooms IN LISTS levels)
    string(REPLACE ":" ";" rooms "${rooms}")
    foreach(room IN LISTS rooms)
      if(room STREQUAL "." OR path MATCHES "^${room}/")
        set(${out_room} "${room}" PARENT_SCOPE)
        set(${out_level} ${level} PARENT_SCOPE)
        return()
      endif()
    endforeach()
    math(EXPR level "${level} + 1")
  endforeach()
endfunction()

file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.cpp" "${SOURCE_DIR}/*.h")
set(found "")
foreach(source IN LISTS sources)
  room_of("${source}" from_room from_level)
  file(STRINGS "${SOURCE_DIR}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*$" "\\1" header "${line}")
    # Headers of the libraries below the window program are no room's.
    if(NOT EXISTS "${SOURCE_DIR}/${header}" OR NOT header MATCHES "/")
      continue()
    endif()
    room_of("${header}" to_room to_level)
    if(to_room STREQUAL from_room OR to_level LESS from_level)
      continue()
    endif()
    string(APPEND found "\n  ${source} (${from_room}) includes ${header} (${to_room})")
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "includes against the rooms' direction:${found}")
endif()
