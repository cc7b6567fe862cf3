# Renders a man page as man does and fails on any warning of groff or man, on a page
# without its own one-line description or with a second description paragraph that the
# program's --help added, on the option parser's words on an option's line, and on a page
# without the sections and texts that its program's users look for.
#   cmake -DPAGE=<page.1.gz> -DPROGRAM=<name> -P check_man_page.cmake
cmake_minimum_required(VERSION 3.25)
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

# What the option parser prints beside an option's name is no part of the page.
if(text MATCHES "[^\n]*Excludes:[^\n]*")
  message(FATAL_ERROR "${PAGE}: ${CMAKE_MATCH_0}")
endif()
# The page's own description, one paragraph, not followed by the --help text's summary.
if(NOT text MATCHES "\nDESCRIPTION\n(.*)\nOPTIONS\n")
  message(FATAL_ERROR "${PAGE}: no DESCRIPTION before OPTIONS")
endif()
string(STRIP "${CMAKE_MATCH_1}" description)
if(description MATCHES "\n\n")
  message(FATAL_ERROR "${PAGE}: the description has more than one paragraph:\n${description}")
endif()

# program|what the page must hold (the sections, and texts of them), matched with the
# spaces that justification adds made one
string(REGEX REPLACE "  +" " " flat "${text}")
set(expected
  "qrv500|\nCOMMANDS\n"
  "qrv500|\nEXIT STATUS\n +0 +Success"
  "qrv500|\n +2 +A usage error"
  "qrv500|\n +qrv500 autozero \\[OPTIONS\\] FILE\n[^\n]+\n(.*\n)? +--channels N"
  "qrv500|\n +qrv500 read \\[OPTIONS\\] MODEL\n[^\n]+\n(.*\n)? +-o,--output"
  "qrv500|\n +qrv500 rack init \\[OPTIONS\\]\n[^\n]+\n\n +--line DEVICE\n[^\n]+\n\n +--address N"
  "qrv500|\n +qrv500 rack read \\[OPTIONS\\] MANIFEST\n"
  "qrv500|\n +--simulate\n +talk to a simulated chassis[^(]*\\(not with"
  "qrv500|\nFILES\n +\\$XDG_CONFIG_HOME/Quillfern Technologies/Kelvora QRV-500\\.conf\n.*~/\\.config"
  "qrv500-sim|\nEXIT STATUS\n"
  "qrv500-sim|\n +2 +A usage error"
  "qrv500-sim|\n +-h, --help\n"
  "kelvo500|\nFILES\n +\\$XDG_CONFIG_HOME/Quillfern Technologies/Kelvora QRV-500\\.conf\n")
foreach(entry IN LISTS expected)
  string(REGEX REPLACE "\\|.*" "" program "${entry}")
  string(REGEX REPLACE "^[^|]*\\|" "" pattern "${entry}")
  if(program STREQUAL PROGRAM AND NOT flat MATCHES "${pattern}")
    message(FATAL_ERROR "${PAGE} does not match ${pattern}:\n${text}")
  endif()
endforeach()

# Each subsection (a command of qrv500) once: none repeats the tool's own help.
string(REGEX MATCHALL "\n   [^ \n][^\n]*" headings "${text}")
set(seen "")
foreach(heading IN LISTS headings)
  if(heading IN_LIST seen)
    message(FATAL_ERROR "${PAGE}: the subsection \"${heading}\" is there twice")
  endif()
  list(APPEND seen "${heading}")
endforeach()
