# Renders a man page as man does and fails on any warning of groff or man, and on a page
# without its own one-line description.
#   cmake -DPAGE=<page.1.gz> -DPROGRAM=<name> -P check_man_page.cmake
execute_process(COMMAND ${CMAKE_COMMAND} -E env MANWIDTH=80
                        man --warnings -l ${PAGE}
                RESULT_VARIABLE result OUTPUT_VARIABLE text ERROR_VARIABLE warnings)
if(NOT result EQUAL 0 OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "man -l ${PAGE} (${result}):\n${warnings}")
endif()
if(NOT text MATCHES "NAME\n +${PROGRAM} - [a-z]" OR text MATCHES "manual page for")
  message(FATAL_ERROR "${PAGE} has no description of ${PROGRAM} of its own:\n${text}")
endif()
foreach(section SYNOPSIS DESCRIPTION OPTIONS "SEE ALSO")
  if(NOT text MATCHES "\n${section}\n")
    message(FATAL_ERROR "${PAGE} has no ${section}:\n${text}")
  endif()
endforeach()
if(NOT text MATCHES "--version")
  message(FATAL_ERROR "${PAGE} does not list --version")
endif()
