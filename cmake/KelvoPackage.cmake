# `cpack -G DEB` in the build tree: kelvo500 (the programs, the libraries and the
# desktop's files) and kelvo500-dev (what building against the libraries needs).
set(CPACK_PACKAGE_NAME kelvo500)
set(CPACK_PACKAGE_VENDOR "Kelvo500 developers")
set(CPACK_PACKAGE_CONTACT "Kelvo500 maintainers <maintainers@users.noreply.c-seed-d5bde140.example>")
# Staged with DESTDIR, so that the install step leaves the desktop's caches to the
# package's triggers.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime dev)
set(CPACK_COMPONENT_DEV_DEPENDS runtime)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME kelvo500)
# ser2net puts a chassis's serial line on the network, for tcp:// and rfc2217:// lines.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_RECOMMENDS ser2net)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION
  "configure the modules of a QRV-500 signal-conditioning chassis
Kelvo500 configures the filter modules (521, 523 to 529) and strain gage modules
(531 to 534) of a QRV-500 chassis over an RS-232 line or a network line to a
terminal server: the window program kelvo500, the command-line tool qrv500, the
simulated chassis qrv500-sim that answers in place of the hardware, and the
shared libraries of the chassis link and the module drivers.")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME kelvo500-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_DEV_DESCRIPTION
  "QRV-500 chassis link and module driver libraries - development files
The C headers, pkg-config files and linker names of the libraries qrv500wcom
(the serial link to the chassis), qrv52xw (filter modules), qrv53xw (strain gage
modules) and qrv540w (scope multiplexer and diagnostics).")

include(CPack)
