# kelvo_shared_library(<target> SOURCES ... EXPORTS <name>.map DEF <name>.def)
#
# A shared library whose exported names are exactly those of its version script.
# The .def file carries the same names with their ordinals for Windows builds; a test
# checks that the built library exports exactly the names of the .def file. The soname
# carries the version of the exported names (libqrv500wcom.so.1): a change that removes
# or alters an export raises it.
set(KELVO_LIBRARY_ABI 1)
function(kelvo_shared_library target)
  cmake_parse_arguments(ARG "" "EXPORTS;DEF" "SOURCES" ${ARGN})
  add_library(${target} SHARED ${ARG_SOURCES})
  set_target_properties(${target} PROPERTIES VERSION ${KELVO_LIBRARY_ABI}.0 SOVERSION ${KELVO_LIBRARY_ABI})
  set(map ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_EXPORTS})
  set(def ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DEF})
  if(WIN32)
    target_sources(${target} PRIVATE ${def})
  else()
    target_link_options(${target} PRIVATE "LINKER:--version-script=${map}" "LINKER:--no-undefined")
    set_target_properties(${target} PROPERTIES LINK_DEPENDS ${map})
  endif()
  set_property(GLOBAL APPEND PROPERTY KELVO_EXPORT_CHECKS "${target}|${def}")
endfunction()

# Adds one test per library from kelvo_shared_library: `nm -D` shows exactly its .def names.
function(kelvo_add_export_tests)
  get_property(checks GLOBAL PROPERTY KELVO_EXPORT_CHECKS)
  foreach(entry IN LISTS checks)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 target)
    list(GET parts 1 def)
    add_test(NAME exports.${target}
      COMMAND ${CMAKE_COMMAND} -DLIBRARY=$<TARGET_FILE:${target}> -DDEF=${def}
              -P ${PROJECT_SOURCE_DIR}/cmake/CheckExports.cmake)
  endforeach()
endfunction()
