# Makes the gzipped man page of PROGRAM with help2man from its --help and --version and
# the text of INCLUDE; with COMMANDS, a section of every command's options as well.
#   cmake -DHELP2MAN=<help2man> -DGZIP=<gzip> -DPROGRAM=<program> -DINCLUDE=<x.h2m>
#         -DPAGE=<x.1> [-DCOMMANDS=ON] -P make_page.cmake
cmake_minimum_required(VERSION 3.25)
# The commands' section first, so that it follows the options.
set(includes "")
if(COMMANDS)
  include(${CMAKE_CURRENT_LIST_DIR}/command_options.cmake)
  write_command_options(${PAGE}.commands.h2m)
  list(APPEND includes --include=${PAGE}.commands.h2m)
endif()
list(APPEND includes --include=${INCLUDE})
execute_process(COMMAND ${HELP2MAN} --no-info ${includes} --output=${PAGE} ${PROGRAM}
                RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "help2man ${PROGRAM} failed (${result}): ${errors}")
endif()

execute_process(COMMAND ${GZIP} -9nf ${PAGE} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "gzip ${PAGE} failed")
endif()
