# Runs PROGRAM --version with no display and checks that it prints exactly "NAME VERSION".
#   cmake -DPROGRAM=<path> -DEXPECTED=<text> -P check_version.cmake
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
                        --unset=QT_QPA_PLATFORM ${PROGRAM} --version
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --version failed (${result}): ${errors}")
endif()
if(NOT output STREQUAL "${EXPECTED}\n")
  message(FATAL_ERROR "${PROGRAM} --version printed \"${output}\", not \"${EXPECTED}\"")
endif()
