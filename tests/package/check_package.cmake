# Builds the Debian packages with scripts/package and checks them as Debian would: their
# control fields and what each holds, the libraries' trigger and shlibs, stripped and
# hardened binaries without RUNPATH whose debug information is in the -dbgsym packages,
# pkg-config's paths, programs that run from the unpacked files, a C program that builds
# against the -dev package alone, and lintian.
#   cmake -DSOURCE=<source tree> -DSCRATCH=<scratch folder> -DVERSION=<project version>
#         -DC_PROGRAM=<c file> -P check_package.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${SCRATCH}/out ${SCRATCH}/root)
execute_process(COMMAND ${SOURCE}/scripts/package ${SCRATCH}/out ${SCRATCH}/build
                RESULT_VARIABLE result OUTPUT_VARIABLE printed ERROR_VARIABLE log)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "scripts/package failed (${result}):\n${log}")
endif()

execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE arch OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND dpkg-architecture -qDEB_HOST_MULTIARCH OUTPUT_VARIABLE multiarch
                OUTPUT_STRIP_TRAILING_WHITESPACE)
set(lib /usr/lib/${multiarch})

# The packages that debian/control names, each with its -dbgsym where it holds programs
# or libraries, and nothing else.
# A package of Architecture: all holds neither programs nor libraries.
file(STRINGS ${SOURCE}/packaging/debian/control stanzas REGEX "^(Package|Architecture): ")
set(packages "")
set(expected_printed "")
foreach(line IN LISTS stanzas)
  if(line MATCHES "^Package: (.+)")
    set(package ${CMAKE_MATCH_1})
    list(APPEND packages ${package})
    continue()
  endif()
  string(REPLACE "Architecture: " "" package_arch "${line}")
  if(package_arch STREQUAL "any")
    set(package_arch ${arch})
  endif()
  set(deb_${package} ${SCRATCH}/out/${package}_${VERSION}_${package_arch}.deb)
  list(APPEND expected_printed ${deb_${package}})
  if(NOT package MATCHES "-dev$" AND NOT package_arch STREQUAL "all")
    list(APPEND expected_printed ${SCRATCH}/out/${package}-dbgsym_${VERSION}_${arch}.deb)
  endif()
endforeach()
string(REPLACE "\n" ";" printed "${printed}")
list(REMOVE_ITEM printed "")
list(SORT printed)
list(SORT expected_printed)
if(NOT printed STREQUAL expected_printed)
  message(FATAL_ERROR "scripts/package printed\n  ${printed}\nnot\n  ${expected_printed}")
endif()

function(field deb name out)
  execute_process(COMMAND dpkg-deb --field ${deb} ${name} OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# package%field%what the value must match%what it must not match ("" for nothing)
set(fields
  "libqrv500wcom1%Section%^libs$%"
  "libqrv500wcom1%Multi-Arch%^same$%"
  "libqrv500wcom1%Depends%(^|, )libc6 \\(>= [0-9.]+\\)%qt|qrv500|kelvo500|ser2net"
  "kelvo500-dev%Section%^libdevel$%"
  "kelvo500-dev%Depends%^libqrv500wcom1 \\(= ${VERSION}\\)$%"
  "qrv500%Section%^electronics$%"
  "qrv500%Depends%(^|, )libqrv500wcom1 \\(>= ${VERSION}\\)%qt|kelvo500|ser2net"
  "qrv500%Suggests%^ser2net$%"
  "qrv500%Recommends%^$%"
  "qrv500%Description%^[a-z].*\n .*qrv500-sim%"
  "kelvo500%Version%^${VERSION}$%"
  "kelvo500%Maintainer%^[^<]+ <[^>]+@[^>]+>$%"
  "kelvo500%Depends%(^|, )qrv500 \\(= ${VERSION}\\)(,|$)%ser2net"
  "kelvo500%Depends%(^|, )libqrv500wcom1 \\(>= ${VERSION}\\)%"
  "kelvo500%Depends%(^|, )libqt6widgets6 %"
  "kelvo500%Suggests%^ser2net$%"
  "kelvo500%Recommends%^$%"
  "python3-kelvo500%Section%^python$%"
  "python3-kelvo500%Depends%(^|, )libqrv500wcom1 \\(= ${VERSION}\\)(,|$)%qt"
  "python3-kelvo500%Depends%(^|, )qrv500 \\(= ${VERSION}\\)(,|$)%"
  "ansible-kelvora-qrv500%Architecture%^all$%"
  "ansible-kelvora-qrv500%Depends%(^|, )python3-kelvo500(,|$)%")
foreach(entry IN LISTS fields)
  string(REPLACE "%" ";" parts "${entry}")
  list(GET parts 0 package)
  list(GET parts 1 name)
  list(GET parts 2 pattern)
  list(GET parts 3 refused)
  field(${deb_${package}} ${name} value)
  if(NOT value MATCHES "${pattern}" OR (NOT refused STREQUAL "" AND value MATCHES "${refused}"))
    message(FATAL_ERROR "${package}: ${name} is \"${value}\": must match ${pattern}, and not \"${refused}\"")
  endif()
endforeach()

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

set(holds_libqrv500wcom1
  ${lib}/libqrv500wcom.so.1 ${lib}/libqrv52xw.so.1 ${lib}/libqrv53xw.so.1 ${lib}/libqrv540w.so.1
  /usr/share/doc/libqrv500wcom1/copyright /usr/share/doc/libqrv500wcom1/changelog.gz)
set(holds_kelvo500-dev
  /usr/include/qrv500/qrv500wcom.h /usr/include/qrv500/qrv500_api.h /usr/include/qrv500/qrv500_status.h
  /usr/include/qrv500/qrv52xw.h /usr/include/qrv500/qrv53xw.h /usr/include/qrv500/qrv540w.h
  ${lib}/libqrv500wcom.so ${lib}/libqrv52xw.so ${lib}/libqrv53xw.so ${lib}/libqrv540w.so
  ${lib}/pkgconfig/qrv500wcom.pc ${lib}/pkgconfig/qrv52xw.pc ${lib}/pkgconfig/qrv53xw.pc
  ${lib}/pkgconfig/qrv540w.pc /usr/share/doc/kelvo500-dev/copyright)
set(holds_qrv500
  /usr/bin/qrv500 /usr/bin/qrv500-sim
  /usr/share/man/man1/qrv500.1.gz /usr/share/man/man1/qrv500-sim.1.gz
  /usr/share/bash-completion/completions/qrv500 /usr/share/bash-completion/completions/qrv500-sim
  /usr/share/kelvo500/qrv500-document.schema.json /usr/share/doc/qrv500/copyright)
set(holds_kelvo500
  /usr/bin/kelvo500 /usr/share/man/man1/kelvo500.1.gz
  /usr/share/applications/kelvo500.desktop
  /usr/share/metainfo/com.quillfern.kelvo500.metainfo.xml
  /usr/share/mime/packages/kelvo500.xml
  /usr/share/icons/hicolor/48x48/apps/kelvo500.png
  /usr/share/icons/hicolor/scalable/apps/kelvo500.svg
  /usr/share/icons/hicolor/48x48/mimetypes/application-x-kelvo500-document.png
  /usr/share/icons/hicolor/scalable/mimetypes/application-x-kelvo500-document.svg
  /usr/share/doc/kelvo500/copyright /usr/share/doc/kelvo500/changelog.gz)
set(python_package /usr/lib/python3/dist-packages/kelvo500)
set(holds_python3-kelvo500
  ${python_package}/__init__.py ${python_package}/_document.pyi ${python_package}/py.typed
  ${python_package}/rack.py ${python_package}/testing.py ${python_package}/pytest_plugin.py
  /usr/lib/python3/dist-packages/kelvo500-${VERSION}.dist-info/entry_points.txt
  /usr/share/doc/python3-kelvo500/copyright)
set(collection /usr/share/ansible/collections/ansible_collections/kelvora/qrv500)
set(holds_ansible-kelvora-qrv500
  ${collection}/galaxy.yml ${collection}/README.md ${collection}/meta/runtime.yml
  ${collection}/plugins/modules/rack.py /usr/share/doc/ansible-kelvora-qrv500/copyright)
# What a package must not hold: another package's kind of file, a library outside the
# multiarch folder, a place outside /usr, or a cache that the system's triggers own.
set(refused_common "^/usr/local|^/(etc|opt|home|lib)/|mime\\.cache|mimeinfo\\.cache|icon-theme\\.cache|^/usr/lib/[^/]+\\.so|^/usr/lib/pkgconfig")
set(refused_libqrv500wcom1 "/bin/|/include/|\\.so$|\\.pc$")
set(refused_kelvo500-dev "/bin/|\\.so\\.")
set(refused_qrv500 "/include/|\\.so|\\.pc$|kelvo500\\.desktop")
set(refused_kelvo500 "/include/|\\.so|\\.pc$|/bin/qrv500")
set(refused_python3-kelvo500 "/bin/|/include/|\\.pc$|^/usr/lib/[^p]")
set(refused_ansible-kelvora-qrv500 "/bin/|/include/|\\.so|\\.pc$|^/usr/lib/")
foreach(package IN LISTS packages)
  contents(${deb_${package}} files)
  foreach(path IN LISTS holds_${package})
    if(NOT path IN_LIST files)
      message(FATAL_ERROR "${package} lacks ${path}")
    endif()
  endforeach()
  foreach(path IN LISTS files)
    if(path MATCHES "${refused_common}" OR path MATCHES "${refused_${package}}")
      message(FATAL_ERROR "${package} holds ${path}")
    endif()
  endforeach()
endforeach()

# The libraries' package runs ldconfig through dpkg's trigger and says which package
# each soname comes from; no maintainer script runs ldconfig itself.
foreach(package IN LISTS packages)
  file(REMOVE_RECURSE ${SCRATCH}/control)
  execute_process(COMMAND dpkg-deb --control ${deb_${package}} ${SCRATCH}/control)
  foreach(script preinst postinst prerm postrm)
    if(EXISTS ${SCRATCH}/control/${script})
      file(READ ${SCRATCH}/control/${script} text)
      if(text MATCHES "ldconfig")
        message(FATAL_ERROR "${package}'s ${script} runs ldconfig:\n${text}")
      endif()
    endif()
  endforeach()
  if(package STREQUAL libqrv500wcom1)
    file(READ ${SCRATCH}/control/triggers triggers)
    file(READ ${SCRATCH}/control/shlibs shlibs)
    foreach(library qrv500wcom qrv52xw qrv53xw qrv540w)
      if(NOT shlibs MATCHES "(^|\n)lib${library} 1 libqrv500wcom1 ")
        message(FATAL_ERROR "the shlibs of libqrv500wcom1 do not name lib${library}:\n${shlibs}")
      endif()
    endforeach()
    if(NOT triggers MATCHES "(^|\n)activate-noawait ldconfig(\n|$)")
      message(FATAL_ERROR "libqrv500wcom1 does not trigger ldconfig:\n${triggers}")
    endif()
  endif()
endforeach()

set(root ${SCRATCH}/root)
file(GLOB debs ${SCRATCH}/out/*.deb)
foreach(deb IN LISTS debs)
  execute_process(COMMAND dpkg-deb --extract ${deb} ${root} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "dpkg-deb --extract ${deb} failed")
  endif()
endforeach()

# Every program and library: stripped, with its debug information under its build id in
# a -dbgsym package, no RUNPATH, bound now; the programs call glibc's fortified functions.
set(python_dir ${root}/usr/lib/python3/dist-packages)
file(GLOB elves ${root}/usr/bin/* ${root}${lib}/*.so.*.* ${python_dir}/kelvo500/*.so)
list(LENGTH elves count)
if(count LESS 7)
  message(FATAL_ERROR "the packages hold only these programs and libraries: ${elves}")
endif()
foreach(elf IN LISTS elves)
  execute_process(COMMAND readelf -W --sections --dynamic --notes --dyn-syms ${elf} OUTPUT_VARIABLE elf_text)
  if(elf_text MATCHES "\\] \\.(symtab|debug_[a-z]+) ")
    message(FATAL_ERROR "${elf} is not stripped: it has .${CMAKE_MATCH_1}")
  endif()
  if(elf_text MATCHES "\\((RUNPATH|RPATH)\\)[^\n]*")
    message(FATAL_ERROR "${elf} has ${CMAKE_MATCH_0}")
  endif()
  if(NOT elf_text MATCHES "\\(FLAGS\\)[^\n]*BIND_NOW")
    message(FATAL_ERROR "${elf} is not linked with -z now")
  endif()
  if(elf MATCHES "/bin/" AND NOT elf_text MATCHES "__[a-z]+_chk@")
    message(FATAL_ERROR "${elf} calls no fortified function: built without _FORTIFY_SOURCE")
  endif()
  if(NOT elf_text MATCHES "Build ID: (..)([0-9a-f]+)")
    message(FATAL_ERROR "${elf} has no build id")
  endif()
  if(NOT EXISTS ${root}/usr/lib/debug/.build-id/${CMAKE_MATCH_1}/${CMAKE_MATCH_2}.debug)
    message(FATAL_ERROR "no -dbgsym package holds the debug information of ${elf}")
  endif()
endforeach()

# The programs run from the unpacked files, finding the libraries as the system's
# dynamic linker would.
foreach(program qrv500 qrv500-sim kelvo500)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${root}${lib} --unset=DISPLAY
                          --unset=WAYLAND_DISPLAY ${root}/usr/bin/${program} --version
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT result EQUAL 0 OR NOT output STREQUAL "${program} ${VERSION}\n")
    message(FATAL_ERROR "the packaged ${program} --version (${result}): ${output}${errors}")
  endif()
endforeach()

# The packaged Python module programs a module of the packaged simulator, pytest finds
# its plugin, and ansible-doc the packaged collection's module.
execute_process(COMMAND ${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${root}${lib} PYTHONPATH=${python_dir}
                        QRV500_SIM=${root}/usr/bin/qrv500-sim
                        /usr/bin/python3 -c "import importlib.metadata as m, kelvo500, kelvo500.testing as t
assert [e.value for e in m.entry_points(group='pytest11') if e.name == 'kelvo500'] == ['kelvo500.pytest_plugin']
with t.Simulator(rack='0:3=533') as s, kelvo500.Line(device=s.device) as line:
    d = kelvo500.Document.new(533, board=3)
    line.program(d)
    assert line.verify(d) == []"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the packaged Python module fails (${result}): ${output}${errors}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env ANSIBLE_COLLECTIONS_PATH=${root}/usr/share/ansible/collections
                        ANSIBLE_HOME=${SCRATCH}/ansible-home ANSIBLE_NOCOLOR=1 PAGER=cat
                        ansible-doc kelvora.qrv500.rack
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 0 OR NOT output MATCHES "manifest")
  message(FATAL_ERROR "ansible-doc of the packaged collection (${result}): ${output}${errors}")
endif()

# pkg-config gives the installed paths as they are, then a C program builds from them
# (under the unpacked root) and runs.
set(pc_env PKG_CONFIG_LIBDIR=${root}${lib}/pkgconfig PKG_CONFIG_PATH=)
execute_process(COMMAND ${CMAKE_COMMAND} -E env ${pc_env}
                        pkg-config --cflags --libs-only-L --libs-only-l --keep-system-libs qrv52xw
                OUTPUT_VARIABLE flags RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT result EQUAL 0 OR NOT flags STREQUAL "-I/usr/include/qrv500 -L${lib} -lqrv52xw -lqrv500wcom")
  message(FATAL_ERROR "pkg-config --cflags --libs qrv52xw gives \"${flags}\" (${result}): ${errors}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env ${pc_env} PKG_CONFIG_SYSROOT_DIR=${root}
                        pkg-config --cflags --libs qrv52xw qrv53xw qrv540w
                OUTPUT_VARIABLE flags RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "pkg-config on the -dev package failed: ${errors}")
endif()
find_program(CC NAMES cc gcc REQUIRED)
separate_arguments(flags UNIX_COMMAND "${flags}")
execute_process(COMMAND ${CC} ${C_PROGRAM} ${flags} -L${root}${lib} -o ${SCRATCH}/c_user
                RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "a C program does not build against the -dev package: ${errors}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${root}${lib} ${SCRATCH}/c_user
                RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the C program built against the -dev package fails (${result}): ${errors}")
endif()

# lintian finds no error and no warning. An override in packaging/debian/*.lintian-overrides
# is the one way to accept a tag, and each says why on the comment line above it.
file(GLOB overrides ${SOURCE}/packaging/debian/*.lintian-overrides)
foreach(file IN LISTS overrides)
  file(STRINGS ${file} lines)
  set(previous "")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^#" AND NOT line STREQUAL "" AND NOT previous MATCHES "^# .")
      message(FATAL_ERROR "${file}: the override \"${line}\" gives no reason on the line above")
    endif()
    set(previous "${line}")
  endforeach()
endforeach()
file(GLOB changes ${SCRATCH}/build/*.changes)
execute_process(COMMAND lintian --fail-on error,warning ${changes}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 0 OR output MATCHES "(^|\n)[EW]: ")
  message(FATAL_ERROR "lintian (${result}):\n${output}${errors}")
endif()
