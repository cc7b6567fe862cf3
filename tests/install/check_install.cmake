# Installs the build into a fresh prefix and checks what a desktop needs of it: the
# programs start from there with the libraries beside them, and the desktop entry, the
# document types and the icons are where the desktop looks.
#   cmake -DBUILD=<build tree> -DPREFIX=<scratch prefix> -DWITH_WINDOW_PROGRAM=0|1 -P check_install.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${errors}")
endif()

set(expected
  share/applications/kelvo500.desktop
  share/mime/packages/kelvo500.xml
  share/icons/hicolor/48x48/apps/kelvo500.png
  share/icons/hicolor/256x256/apps/kelvo500.png
  share/icons/hicolor/48x48/mimetypes/application-x-kelvo500-document.png
  bin/qrv500
  bin/qrv500-sim)
if(WITH_WINDOW_PROGRAM)
  list(APPEND expected bin/kelvo500)
endif()
foreach(path IN LISTS expected)
  if(NOT EXISTS ${PREFIX}/${path})
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()

# The installed programs run from the prefix alone.
set(programs qrv500 qrv500-sim)
if(WITH_WINDOW_PROGRAM)
  list(APPEND programs kelvo500)
endif()
foreach(program IN LISTS programs)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${PREFIX}/bin/${program} --help
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "installed ${program} --help failed (${result}): ${errors}")
  endif()
endforeach()
if(WITH_WINDOW_PROGRAM AND NOT output MATCHES "--simulate")
  message(FATAL_ERROR "kelvo500 --help does not list --simulate:\n${output}")
endif()

# pkg-config files name the prefix they were installed to, whatever the build was
# configured for, so that a program of the libraries' users builds against this one.
file(GLOB_RECURSE pc_files ${PREFIX}/*/qrv500wcom.pc)
if(NOT pc_files)
  message(FATAL_ERROR "no qrv500wcom.pc under ${PREFIX}")
endif()
file(STRINGS ${pc_files} pc_prefix REGEX "^prefix=")
if(NOT pc_prefix STREQUAL "prefix=${PREFIX}")
  message(FATAL_ERROR "${pc_files} says \"${pc_prefix}\", not prefix=${PREFIX}")
endif()
