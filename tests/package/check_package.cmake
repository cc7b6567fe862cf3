# Builds the Debian packages of a build tree with `cpack -G DEB` and checks them: their
# control fields, what each holds and what it must not, that the programs run from the
# unpacked files, and that a C program builds against the -dev package's headers and
# pkg-config files alone.
#   cmake -DBUILD=<build tree> -DSCRATCH=<scratch folder> -DVERSION=<project version>
#         -DWITH_WINDOW_PROGRAM=0|1 -DC_PROGRAM=<c file> -P check_package.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${SCRATCH})
execute_process(COMMAND cpack -G DEB --config ${BUILD}/CPackConfig.cmake -B ${SCRATCH}
                WORKING_DIRECTORY ${BUILD} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cpack -G DEB failed: ${output}${errors}")
endif()

find_program(ARCH dpkg REQUIRED)
execute_process(COMMAND ${ARCH} --print-architecture OUTPUT_VARIABLE arch OUTPUT_STRIP_TRAILING_WHITESPACE)
set(runtime ${SCRATCH}/kelvo500_${VERSION}_${arch}.deb)
set(dev ${SCRATCH}/kelvo500-dev_${VERSION}_${arch}.deb)
foreach(deb ${runtime} ${dev})
  if(NOT EXISTS ${deb})
    file(GLOB made ${SCRATCH}/*.deb)
    message(FATAL_ERROR "no ${deb}; cpack made: ${made}")
  endif()
endforeach()

function(field deb name out)
  execute_process(COMMAND dpkg-deb --field ${deb} ${name} OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# deb%field%regular expression the value must match
set(fields
  "${runtime}%Package%^kelvo500$"
  "${runtime}%Version%^${VERSION}$"
  "${runtime}%Section%^electronics$"
  "${runtime}%Maintainer%^[^<]+ <[^>]+@[^>]+>$"
  "${runtime}%Recommends%(^|, )ser2net"
  "${runtime}%Depends%(^|, )libc6 \\(>= [0-9.]+\\)"
  "${runtime}%Depends%(^|, )libstdc\\+\\+6 "
  "${runtime}%Description%^configure the modules of a QRV-500 .*\n .*qrv500-sim"
  "${dev}%Package%^kelvo500-dev$"
  "${dev}%Section%^libdevel$"
  "${dev}%Depends%^kelvo500 \\(= ${VERSION}\\)$")
if(WITH_WINDOW_PROGRAM)
  list(APPEND fields "${runtime}%Depends%(^|, )libqt6widgets6 ")
endif()
foreach(entry IN LISTS fields)
  string(REPLACE "%" ";" parts "${entry}")
  list(GET parts 0 deb)
  list(GET parts 1 name)
  list(GET parts 2 pattern)
  field(${deb} ${name} value)
  if(NOT value MATCHES "${pattern}")
    message(FATAL_ERROR "${deb}: ${name} is \"${value}\", not matching ${pattern}")
  endif()
endforeach()
# A library of the package itself is no dependency of it.
field(${runtime} Depends depends)
if(depends MATCHES "qrv5")
  message(FATAL_ERROR "kelvo500 depends on its own libraries: ${depends}")
endif()

function(contents deb out)
  execute_process(COMMAND dpkg-deb --contents ${deb} OUTPUT_VARIABLE listing RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "dpkg-deb --contents ${deb} failed")
  endif()
  # "mode owner size date time ./path[ -> target]": keep the paths.
  string(REGEX REPLACE "[^\n]* \\./([^\n ]*)[^\n]*" "/\\1" listing "${listing}")
  string(REPLACE "\n" ";" listing "${listing}")
  set(${out} "${listing}" PARENT_SCOPE)
endfunction()
contents(${runtime} runtime_files)
contents(${dev} dev_files)

set(runtime_expected
  /usr/bin/qrv500 /usr/bin/qrv500-sim
  /usr/lib/libqrv500wcom.so.1 /usr/lib/libqrv52xw.so.1 /usr/lib/libqrv53xw.so.1 /usr/lib/libqrv540w.so.1
  /usr/share/applications/kelvo500.desktop
  /usr/share/metainfo/com.quillfern.kelvo500.metainfo.xml
  /usr/share/mime/packages/kelvo500.xml
  /usr/share/icons/hicolor/48x48/apps/kelvo500.png
  /usr/share/icons/hicolor/scalable/apps/kelvo500.svg
  /usr/share/icons/hicolor/48x48/mimetypes/application-x-kelvo500-document.png
  /usr/share/icons/hicolor/scalable/mimetypes/application-x-kelvo500-document.svg
  /usr/share/man/man1/qrv500.1.gz /usr/share/man/man1/qrv500-sim.1.gz
  /usr/share/bash-completion/completions/qrv500 /usr/share/bash-completion/completions/qrv500-sim
  /usr/share/doc/kelvo500/copyright /usr/share/doc/kelvo500/changelog.gz
  /usr/share/kelvo500/qrv500-document.schema.json)
if(WITH_WINDOW_PROGRAM)
  list(APPEND runtime_expected /usr/bin/kelvo500 /usr/share/man/man1/kelvo500.1.gz)
endif()
set(dev_expected
  /usr/include/qrv500/qrv500wcom.h /usr/include/qrv500/qrv500_api.h /usr/include/qrv500/qrv500_status.h
  /usr/include/qrv500/qrv52xw.h /usr/include/qrv500/qrv53xw.h /usr/include/qrv500/qrv540w.h
  /usr/lib/libqrv500wcom.so /usr/lib/libqrv52xw.so /usr/lib/libqrv53xw.so /usr/lib/libqrv540w.so
  /usr/lib/pkgconfig/qrv500wcom.pc /usr/lib/pkgconfig/qrv52xw.pc /usr/lib/pkgconfig/qrv53xw.pc
  /usr/lib/pkgconfig/qrv540w.pc /usr/share/doc/kelvo500-dev/copyright)
foreach(kind runtime dev)
  foreach(path IN LISTS ${kind}_expected)
    if(NOT path IN_LIST ${kind}_files)
      message(FATAL_ERROR "${kind} package lacks ${path}")
    endif()
  endforeach()
  foreach(path IN LISTS ${kind}_files)
    # Nothing outside /usr, and no caches that the system's triggers own.
    if(path MATCHES "^/usr/local|^/(etc|opt|home)|/mime/mime\\.cache|mimeinfo\\.cache|icon-theme\\.cache")
      message(FATAL_ERROR "${kind} package holds ${path}")
    endif()
  endforeach()
endforeach()
foreach(path IN LISTS runtime_files)
  if(path MATCHES "/include/|\\.so$|\\.pc$")
    message(FATAL_ERROR "the runtime package holds the development file ${path}")
  endif()
endforeach()

# Unpacked, the programs run from the package's files.
set(root ${SCRATCH}/root)
foreach(deb ${runtime} ${dev})
  execute_process(COMMAND dpkg-deb --extract ${deb} ${root} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "dpkg-deb --extract ${deb} failed")
  endif()
endforeach()
foreach(program qrv500 qrv500-sim kelvo500)
  if(program STREQUAL kelvo500 AND NOT WITH_WINDOW_PROGRAM)
    continue()
  endif()
  set(PROGRAM ${root}/usr/bin/${program})
  set(EXPECTED "${program} ${VERSION}")
  include(${CMAKE_CURRENT_LIST_DIR}/../install/check_version.cmake)
endforeach()

# A C program of the libraries' users builds from the -dev package's pkg-config files.
find_program(CC NAMES cc gcc REQUIRED)
execute_process(COMMAND ${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${root}/usr/lib/pkgconfig PKG_CONFIG_LIBDIR=${root}/usr/lib/pkgconfig
                        pkg-config --cflags --libs qrv52xw qrv53xw qrv540w
                OUTPUT_VARIABLE flags RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "pkg-config on the -dev package failed: ${errors}")
endif()
separate_arguments(flags UNIX_COMMAND "${flags}")
execute_process(COMMAND ${CC} ${C_PROGRAM} ${flags} -o ${SCRATCH}/c_user
                RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "a C program does not build against the -dev package: ${errors}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${root}/usr/lib
                        ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0 ${SCRATCH}/c_user
                RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the C program built against the -dev package fails (${result}): ${errors}")
endif()
