# Install layout and the Debian package (CPack, DEB generator).
#
#   bin/                         absorbix, absorbix-cli, absorbix-sim
#   lib/<multiarch>/libKORVEL.so the peak library, loaded by name at run time
#   share/absorbix/              the defaults a new program folder is filled from
#   share/applications/          org.absorbix.Absorbix.desktop
#   share/icons/hicolor/scalable/apps/absorbix.svg
#   share/metainfo/              org.absorbix.Absorbix.metainfo.xml
#   share/man/man1/              absorbix-cli.1.gz, absorbix-sim.1.gz
#
# The programs find the library through their run path ($ORIGIN/../lib/...)
# and the defaults from their own bin folder (ProgramFolder::DefaultsDir), so
# an installed copy needs no environment variable, wherever it was unpacked.
# The build folder keeps working as before (build/lib, the source tree's data/).

if(CMAKE_LIBRARY_ARCHITECTURE)
  set(ABSORBIX_INSTALL_LIBDIR "lib/${CMAKE_LIBRARY_ARCHITECTURE}")
else()
  set(ABSORBIX_INSTALL_LIBDIR "lib")
endif()

set(ABSORBIX_INSTALLED_PROGRAMS)
foreach(program absorbix absorbix-cli absorbix-sim)
  if(TARGET ${program})
    list(APPEND ABSORBIX_INSTALLED_PROGRAMS ${program})
  endif()
endforeach()
set_target_properties(${ABSORBIX_INSTALLED_PROGRAMS} PROPERTIES
  INSTALL_RPATH "$ORIGIN/../${ABSORBIX_INSTALL_LIBDIR}")
install(TARGETS ${ABSORBIX_INSTALLED_PROGRAMS} RUNTIME DESTINATION bin)
if(TARGET KORVEL)
  install(TARGETS KORVEL LIBRARY DESTINATION ${ABSORBIX_INSTALL_LIBDIR} NAMELINK_SKIP)
endif()

install(DIRECTORY "${ABSORBIX_DEFAULTS_DIR}/" DESTINATION "${ABSORBIX_INSTALL_DEFAULTS_DIR}"
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
  DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                        WORLD_READ WORLD_EXECUTE)

# The AppStream release and the man pages carry the project's version.
set(ABSORBIX_PACKAGING_DIR "${CMAKE_SOURCE_DIR}/packaging")
set(ABSORBIX_PACKAGING_OUT "${CMAKE_BINARY_DIR}/packaging")
configure_file("${ABSORBIX_PACKAGING_DIR}/org.absorbix.Absorbix.metainfo.xml.in"
  "${ABSORBIX_PACKAGING_OUT}/org.absorbix.Absorbix.metainfo.xml" @ONLY)
if(TARGET absorbix)
  install(FILES "${ABSORBIX_PACKAGING_DIR}/org.absorbix.Absorbix.desktop" DESTINATION share/applications)
  install(FILES "${ABSORBIX_PACKAGING_DIR}/absorbix.svg" DESTINATION share/icons/hicolor/scalable/apps)
  install(FILES "${ABSORBIX_PACKAGING_OUT}/org.absorbix.Absorbix.metainfo.xml" DESTINATION share/metainfo)
endif()
# Man pages are installed compressed (gzip -9n: the same bytes at every
# build).
find_program(ABSORBIX_GZIP gzip)
foreach(page absorbix-cli absorbix-sim)
  configure_file("${CMAKE_SOURCE_DIR}/man/${page}.1.in" "${ABSORBIX_PACKAGING_OUT}/${page}.1" @ONLY)
  if(ABSORBIX_GZIP)
    execute_process(COMMAND "${ABSORBIX_GZIP}" -9nf -k "${ABSORBIX_PACKAGING_OUT}/${page}.1")
    install(FILES "${ABSORBIX_PACKAGING_OUT}/${page}.1.gz" DESTINATION share/man/man1)
  else()
    install(FILES "${ABSORBIX_PACKAGING_OUT}/${page}.1" DESTINATION share/man/man1)
  endif()
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME absorbix)
set(CPACK_PACKAGE_VENDOR Absorbix)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "Absorbix <dev@absorbix.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "UV-Vis spectrophotometer workstation")
# The extended description under the summary line; CPack indents its lines
# and turns the empty one into the paragraph mark.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Drives a UV-Vis spectrophotometer over a serial line and runs its
measurement modes: spectrum scan, kinetics, photometric, quantitative with
standard curves, DNA/protein, pesticide residue and acidity. Shows results
as tables and plots, saves each mode's data file, prints reports and runs
the instrument's service operations.

A simulated instrument is built in (the port name sim), and absorbix-sim
serves it on a pseudo-terminal. absorbix-cli runs the instrument from the
command line.")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
# The Qt, muParser and QCustomPlot packages the programs link, found by
# dpkg-shlibdeps (package dpkg-dev) when it is there, else named here.
find_program(ABSORBIX_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(ABSORBIX_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  # What dpkg-shlibdeps finds on Debian 12.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libc6 (>= 2.34), libgcc-s1 (>= 3.0), libmuparser2v5 (>= 2.3.3), libqcustomplot2.1-qt6 (>= 2.1.0+dfsg1), libqt6core6 (>= 6.4.0), libqt6gui6 (>= 6.1.2), libqt6printsupport6 (>= 6.1.2), libqt6widgets6 (>= 6.3.0), libsimpleini1 (>= 4.17), libstdc++6 (>= 12)")
endif()
include(CPack)
