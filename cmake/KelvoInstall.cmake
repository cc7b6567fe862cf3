# What `cmake --install` puts on a machine: the libraries, the programs (the simulator
# too, which kelvo500 --simulate and qrv500 --simulate start from their own folder),
# and the desktop's view of kelvo500: its entry, its AppStream metadata, the twelve
# document types, the icons.
#
# Each install component is one Debian package of the same name (packaging/debian):
# the libraries' runtime package named after their soname, the -dev package with what
# building against them needs (headers, pkg-config files, unversioned links), the tool
# with the simulator, and the window program. A file installed without a component
# lands in none, which the package build refuses.
set(KELVO_COMPONENT_LIBRARIES libqrv500wcom${KELVO_LIBRARY_ABI})
set(KELVO_COMPONENT_DEV kelvo500-dev)
set(KELVO_COMPONENT_TOOL qrv500)
set(KELVO_COMPONENT_WINDOW kelvo500)
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME unpackaged)

set(kelvo_libraries qrv500wcom qrv52xw qrv53xw qrv540w)
install(TARGETS ${kelvo_libraries}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT ${KELVO_COMPONENT_LIBRARIES}
                NAMELINK_COMPONENT ${KELVO_COMPONENT_DEV})
install(TARGETS qrv500 qrv500-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ${KELVO_COMPONENT_TOOL})
install(TARGETS kelvo500 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ${KELVO_COMPONENT_WINDOW})

set(kelvo_include_dir ${CMAKE_INSTALL_INCLUDEDIR}/qrv500)
install(FILES
          ${PROJECT_SOURCE_DIR}/link/include/qrv500_api.h
          ${PROJECT_SOURCE_DIR}/link/include/qrv500_status.h
          ${PROJECT_SOURCE_DIR}/link/include/qrv500wcom.h
          ${PROJECT_SOURCE_DIR}/drivers/filter/include/qrv52xw.h
          ${PROJECT_SOURCE_DIR}/drivers/straingage/include/qrv53xw.h
          ${PROJECT_SOURCE_DIR}/drivers/scopemux/include/qrv540w.h
        DESTINATION ${kelvo_include_dir} COMPONENT ${KELVO_COMPONENT_DEV})
# The .pc files are made when they are installed, with the prefix of that install (which
# `cmake --install --prefix` may change), so that pkg-config gives plain absolute paths.
set(kelvo_pc_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
set(pc_prefix "@pc_prefix@")
foreach(entry
    "qrv500wcom|the serial link to the QRV-500 chassis|"
    "qrv52xw|the QRV-500 filter module driver|qrv500wcom"
    "qrv53xw|the QRV-500 strain gage module driver|qrv500wcom"
    "qrv540w|the QRV-500 scope multiplexer and diagnostics driver|qrv500wcom")
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 pc_name)
  list(GET fields 1 pc_description)
  list(GET fields 2 pc_requires)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/library.pc.in ${PROJECT_BINARY_DIR}/pkgconfig/${pc_name}.pc.in @ONLY)
  install(CODE "
    set(pc_prefix \"\${CMAKE_INSTALL_PREFIX}\")
    configure_file(\"${PROJECT_BINARY_DIR}/pkgconfig/${pc_name}.pc.in\" \"${PROJECT_BINARY_DIR}/pkgconfig/${pc_name}.pc\" @ONLY)
    file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${kelvo_pc_dir}\" TYPE FILE
         FILES \"${PROJECT_BINARY_DIR}/pkgconfig/${pc_name}.pc\")"
    COMPONENT ${KELVO_COMPONENT_DEV})
endforeach()

# The JSON Schema of the documents' JSON files, for editors and scripts.
install(FILES ${PROJECT_SOURCE_DIR}/documents/document_io/qrv500-document.schema.json
        DESTINATION ${CMAKE_INSTALL_DATADIR}/kelvo500 COMPONENT ${KELVO_COMPONENT_TOOL})

set(kelvo_resources ${PROJECT_SOURCE_DIR}/app/resources)
install(FILES ${kelvo_resources}/kelvo500.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
        COMPONENT ${KELVO_COMPONENT_WINDOW})
install(FILES ${kelvo_resources}/com.quillfern.kelvo500.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
        COMPONENT ${KELVO_COMPONENT_WINDOW})
install(FILES ${kelvo_resources}/kelvo500-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME kelvo500.xml COMPONENT ${KELVO_COMPONENT_WINDOW})
foreach(size 16 32 48 64 128 256)
  set(theme ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size})
  install(FILES ${kelvo_resources}/icons/kelvo500-${size}.png DESTINATION ${theme}/apps
          RENAME kelvo500.png COMPONENT ${KELVO_COMPONENT_WINDOW})
  install(FILES ${kelvo_resources}/icons/kelvo500-document-${size}.png DESTINATION ${theme}/mimetypes
          RENAME application-x-kelvo500-document.png COMPONENT ${KELVO_COMPONENT_WINDOW})
endforeach()
set(theme ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable)
install(FILES ${kelvo_resources}/icons/kelvo500.svg DESTINATION ${theme}/apps COMPONENT ${KELVO_COMPONENT_WINDOW})
install(FILES ${kelvo_resources}/icons/kelvo500-document.svg DESTINATION ${theme}/mimetypes
        RENAME application-x-kelvo500-document.svg COMPONENT ${KELVO_COMPONENT_WINDOW})

# The desktop reads the document types from the mime database and which program opens
# them from the entries' cache, both rebuilt here unless the files are being staged for
# a package (whose own scripts rebuild them).
install(CODE "
  if(\"\$ENV{DESTDIR}\" STREQUAL \"\")
    find_program(kelvo_update_mime update-mime-database)
    if(kelvo_update_mime)
      execute_process(COMMAND \${kelvo_update_mime} \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/mime\")
    endif()
    find_program(kelvo_update_desktop update-desktop-database)
    if(kelvo_update_desktop)
      execute_process(COMMAND \${kelvo_update_desktop} \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\")
    endif()
  endif()"
  COMPONENT ${KELVO_COMPONENT_WINDOW})
