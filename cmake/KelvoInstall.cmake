# What `cmake --install` puts on a machine: the libraries, the programs (the simulator
# too, which kelvo500 --simulate and qrv500 --simulate start from their own folder),
# and the desktop's view of kelvo500: its entry, the twelve document types, the icons.
install(TARGETS qrv500wcom qrv52xw qrv53xw qrv540w LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(TARGETS qrv500 qrv500-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET kelvo500)
  install(TARGETS kelvo500 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

set(kelvo_resources ${PROJECT_SOURCE_DIR}/app/resources)
install(FILES ${kelvo_resources}/kelvo500.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${kelvo_resources}/kelvo500-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME kelvo500.xml)
foreach(size 16 32 48 64 128 256)
  set(theme ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size})
  install(FILES ${kelvo_resources}/icons/kelvo500-${size}.png DESTINATION ${theme}/apps
          RENAME kelvo500.png)
  install(FILES ${kelvo_resources}/icons/kelvo500-document-${size}.png DESTINATION ${theme}/mimetypes
          RENAME application-x-kelvo500-document.png)
endforeach()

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
  endif()")
