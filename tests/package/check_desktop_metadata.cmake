# The desktop entry and the AppStream metadata pass their validators without a remark,
# and the metadata's newest release and the changelog's newest entry are the project's
# version.
#   cmake -DDESKTOP=<.desktop> -DMETAINFO=<.metainfo.xml> -DCHANGELOG=<changelog>
#         -DVERSION=<project version> -P check_desktop_metadata.cmake
foreach(check "desktop-file-validate|${DESKTOP}" "appstreamcli|validate|--no-net|--pedantic|${METAINFO}")
  string(REPLACE "|" ";" command "${check}")
  execute_process(COMMAND ${command} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  list(GET command 0 tool)
  # appstreamcli says that it succeeded; desktop-file-validate says nothing.
  string(REGEX REPLACE "[^\n]*Validation was successful[^\n]*\n?" "" remarks "${output}${errors}")
  if(NOT result EQUAL 0 OR NOT remarks STREQUAL "")
    message(FATAL_ERROR "${tool} (${result}):\n${output}${errors}")
  endif()
endforeach()

file(READ ${METAINFO} metainfo)
if(NOT metainfo MATCHES "<releases>[ \n]*<release version=\"([^\"]+)\"")
  message(FATAL_ERROR "${METAINFO} lists no release")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
  message(FATAL_ERROR "${METAINFO}: the newest release is ${CMAKE_MATCH_1}, the project's version ${VERSION}")
endif()
execute_process(COMMAND dpkg-parsechangelog -l ${CHANGELOG} -S Version
                OUTPUT_VARIABLE newest OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT newest STREQUAL VERSION)
  message(FATAL_ERROR "${CHANGELOG}: the newest entry is \"${newest}\", the project's version ${VERSION}")
endif()
